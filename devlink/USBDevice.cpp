/*
 * Opens a USB device through libusb by its URL, reads its identity and report sizes, starts a
 * reader thread where there are reports to read, and takes it all down again. Open and close run
 * one at a time under m_OpMutex, while m_DeviceMutex covers short updates seen by other threads.
 * Calls use m_usb_handle, whereas m_OwnedHandle is what close must release, so the first can be
 * withdrawn while the second stays valid for calls under way. HandleUse counts those calls, and
 * close waits for them before it releases the handle.
 */
#include "devlink/USBDevice.h"

#include "devlink/console.h"
#include "devlink/device_url.h"
#include "devlink/sleeper.h"

using devlink::consoleLine;
using devlink::consoleText;
using devlink::format;
using devlink::pointerText;

namespace {

// Either half is enough. A device that passes gets no reader thread and must also show the
// identity marker to stay open.
bool isDfuMode(uint16_t vid, uint16_t pid) {
  return vid == 0x0483 || pid == 0xDF11;
}

// Frees the list on every way out of openLocked. The 1 also drops the list's device references; an
// opened handle keeps its own.
struct DeviceList {
  libusb_device** devices = nullptr;
  ssize_t count = 0;
  ~DeviceList() {
    if (devices) libusb_free_device_list(devices, 1);
  }
};

}  // namespace

USBDevice::USBDevice() = default;

USBDevice::~USBDevice() {
  // Destruction follows close_Device; this only guards against a device dropped while open.
  std::lock_guard op(m_OpMutex);
  // The thread is checked too, because destroying a std::thread that is still joinable terminates
  // the program.
  if (m_OwnedHandle || m_ReadThread.joinable()) closeLocked();
}

// Returns a copy made under the lock, so a later setText cannot change the string in the caller's
// hands.
std::string USBDevice::text(const std::string USBDevice::*field) const {
  std::lock_guard lock(m_DeviceMutex);
  return this->*field;
}

void USBDevice::setText(std::string USBDevice::*field, std::string value) {
  std::lock_guard lock(m_DeviceMutex);
  this->*field = std::move(value);
}

std::string USBDevice::GetSerialNumber() const {
  return text(&USBDevice::m_SerialNumber);
}
std::string USBDevice::GetFirmwareVersion() const {
  return text(&USBDevice::m_FirmwareVersion);
}
std::string USBDevice::GetProductName() const {
  return text(&USBDevice::m_ProductName);
}
std::string USBDevice::GetManufactureName() const {
  return text(&USBDevice::m_ManufactureName);
}
std::string USBDevice::getDeviceName() const {
  return text(&USBDevice::m_DeviceName);
}

size_t USBDevice::queuedReports() const {
  std::lock_guard lock(m_QueueMutex);
  return m_ReportQueue.size();
}

bool USBDevice::readInFlight() const {
  std::lock_guard lock(m_DeviceMutex);
  return m_ReadTransfer != nullptr && m_ReadSubmitted;
}

void USBDevice::invalidateHandle() {
  std::lock_guard lock(m_DeviceMutex);
  m_usb_handle = nullptr;
}

// Reading the handle and counting the use happen under one lock, the same one closeLocked takes to
// withdraw the handle. A call therefore either gets null or is waited for. A null handle is not
// counted, and the destructor skips it to match.
USBDevice::HandleUse::HandleUse(USBDevice& device) : device_(device) {
  std::lock_guard lock(device_.m_DeviceMutex);
  handle_ = device_.m_usb_handle;
  if (handle_) ++device_.m_HandleUsers;
}

USBDevice::HandleUse::~HandleUse() {
  if (!handle_) return;
  std::lock_guard lock(device_.m_DeviceMutex);
  if (--device_.m_HandleUsers == 0) device_.m_HandleIdle.notify_all();
}

bool USBDevice::open_Device(const std::string& url) {
  bool result;
  {
    std::lock_guard op(m_OpMutex);
    result = openLocked(url);
  }
  // The pause follows success and failure alike, outside m_OpMutex, so a close from another thread
  // is not held up by it.
  devlink::sleepFor(std::chrono::seconds(1));
  return result;
}

bool USBDevice::openLocked(const std::string& url) {
  setText(&USBDevice::m_DeviceName, url);
  // Checked under m_OpMutex, so an open that was waiting while retire ran finds the flag set.
  if (m_Retired) return false;
  devlink::UsbContext ctx = devlink::acquireLibraryContext();
  DeviceList list;
  if (ctx) list.count = libusb_get_device_list(ctx.get(), &list.devices);
  if (!ctx || list.count < 0) return false;
  consoleLine("DEVLINK: open_Device() Looking For : " + url);

  for (ssize_t i = 0; i < list.count; ++i) {
    libusb_device* device = list.devices[i];
    libusb_device_descriptor desc{};
    if (!devlink::readDescriptorOrSkip(device, desc)) continue;
    if (!devlink::isListedVendor(desc.idVendor)) continue;
    std::string deviceUrl = devlink::deviceURL(device, desc);
    // The device's URL need only occur within the requested one, which may carry more text around
    // it.
    if (url.find(deviceUrl) == std::string::npos) continue;

    consoleLine("DEVLINK: open_Device() Found : " + deviceUrl);
    int rc = libusb_get_device_descriptor(device, &desc);
    if (rc != LIBUSB_SUCCESS) {
      consoleText(format(
          "DEVLINK: Unable to retrieve device descriptor.  Device will not be opened. Error Code "
          "(%s).",
          getLibUSBErrorString(rc)));
      return false;
    }
    m_VID = desc.idVendor;
    m_PID = desc.idProduct;
    m_iSerialNumber = desc.iSerialNumber;
    m_iManufacturer = desc.iManufacturer;
    m_iProduct = desc.iProduct;
    // Tests the owned handle, so a device whose m_usb_handle was forgotten by invalidateHandle
    // still counts as open.
    if (m_OwnedHandle) {
      consoleText("DEVLINK: m_usb_handle is not NULL.  Device is already open.");
      return false;
    }
    libusb_device_handle* handle = nullptr;
    rc = libusb_open(device, &handle);
    if (rc != LIBUSB_SUCCESS) {
      consoleText(
          format("DEVLINK: libusb_open failed with error code %s", getLibUSBErrorString(rc)));
      return false;
    }
    m_OwnedHandle = handle;
    m_Context = ctx;
    {
      std::lock_guard lock(m_DeviceMutex);
      m_usb_handle = handle;
    }
    consoleLine("DEVLINK: m_usb_handle == " + pointerText(handle));

    libusb_config_descriptor* config = nullptr;
    rc = libusb_get_active_config_descriptor(device, &config);
    if (rc != LIBUSB_SUCCESS) {
      consoleText(
          format("DEVLINK: Unable to retrieve active configuration descriptor.  Device will not be "
                 "opened. Error Code (%s).",
                 getLibUSBErrorString(rc)));
      closeLocked();
      return false;
    }
    consoleLine("DEVLINK:libusb_get_active_config_descriptor bmAttributes=" +
                std::to_string(config->bmAttributes));
    // A configuration without interface 0, alternate setting 0 or an endpoint there has no
    // report size to read; never index past what the descriptor holds.
    const libusb_interface_descriptor* setting = nullptr;
    if (config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0)
      setting = &config->interface[0].altsetting[0];
    m_iInterface = setting ? setting->iInterface : 0;
    int reportLength = 0;
    // The first endpoint's packet size is the report length; with 0xDF11 it is 64 whatever the
    // descriptor says. Zero means there is nothing to read, and no reader is started.
    if (m_PID == 0xDF11)
      reportLength = 64;
    else if (setting && setting->bNumEndpoints > 0)
      reportLength = setting->endpoint[0].wMaxPacketSize;
    m_ReportLength = reportLength;
    // A device with PID 0x040A and a 64-byte endpoint reads 64 bytes but writes 9.
    m_OutReportLength = m_PID == 0x040A ? 9 : reportLength;
    libusb_free_config_descriptor(config);

    if (libusb_kernel_driver_active(handle, 0) == 1) {
      consoleLine("DEVLINK: Kernel Driver Active on device, attempting to detach.");
      if (libusb_detach_kernel_driver(handle, 0) != LIBUSB_SUCCESS) {
        consoleLine("DEVLINK: Failed to detach active Kernel Driver.");
        return false;
      }
    }
    if (libusb_claim_interface(handle, 0) != LIBUSB_SUCCESS) {
      consoleLine("DEVLINK: Unable to claim interface.");
      closeLocked();
      return false;
    }
    // Has to come before the marker check below, which reads the manufacturer name filled in here.
    get_Device_Info();

    if (!isDfuMode(m_VID, m_PID)) {
      if (m_ReportLength > 0) {
        // Set before the thread starts, since the reader submits no transfer while it is clear.
        m_Reading = true;
        m_ReadThread = std::thread([this] { readThreadLoop(); });
      }
      return true;
    }
    if (GetManufactureName().find(kDeviceIdentityMarker) != std::string::npos) return true;
    closeLocked();
    consoleLine("DEVLINK: DFU device isn't ours. Closing device.");
    return false;
  }
  return false;
}

void USBDevice::retire() {
  std::lock_guard op(m_OpMutex);
  m_Retired = true;
  closeLocked();
}

void USBDevice::close_Device() {
  std::lock_guard op(m_OpMutex);
  closeLocked();
}

// The caller holds m_OpMutex. The order matters: withdraw the handle, cancel the read, join the
// reader, wait for other calls, and only then release and close. Each step ends one use of the
// handle before it goes away.
void USBDevice::closeLocked() {
  m_Reading = false;
  m_Closing = true;
  libusb_device_handle* handle;
  {
    std::lock_guard lock(m_DeviceMutex);
    handle = m_usb_handle;
    // From here on no new call takes the handle.
    m_usb_handle = nullptr;
  }
  consoleLine("DEVLINK: close_Device on handle " + pointerText(handle));
  // A handle forgotten by InvalidateDeviceHandles still has a reader and a handle to release.
  const bool quiet = handle == nullptr;
  // Nothing is left to stop or release, so a repeated close ends here.
  if (quiet && !m_OwnedHandle && !m_ReadThread.joinable()) {
    m_Closing = false;
    return;
  }

  bool inFlight;
  {
    std::lock_guard lock(m_DeviceMutex);
    // Serves the log line only; the transfer may finish in between, so the state is read afresh
    // before the cancel.
    inFlight = m_ReadTransfer != nullptr && m_ReadSubmitted;
  }
  if (inFlight && !quiet)
    consoleLine("JAR-DEBUG ONLY DEVLINK: cancel_read: About to cancel transfer " +
                pointerText(handle));
  {
    // The reader frees its transfer only after clearing the slot under this lock, and submits
    // none once m_Closing is set (or cancels the one it just submitted).
    std::lock_guard lock(m_DeviceMutex);
    if (m_ReadTransfer != nullptr && m_ReadSubmitted) libusb_cancel_transfer(m_ReadTransfer);
  }
  // Joined without m_DeviceMutex held: the reader needs that lock to clear its slot, and holding
  // it here would deadlock.
  if (m_ReadThread.joinable()) m_ReadThread.join();
  {
    std::unique_lock lock(m_DeviceMutex);
    m_HandleIdle.wait(lock, [this] { return m_HandleUsers == 0; });
  }
  if (!quiet)
    consoleLine("JAR-DEBUG ONLY DEVLINK: close_Device: About to clear queue " +
                pointerText(handle));
  // Cleared after the join, so the reader cannot add a late report that the next open would find.
  clearQueue();
  if (!quiet)
    consoleLine("JAR-DEBUG ONLY DEVLINK: close_Device: About to release interface and close " +
                pointerText(handle));
  m_Closing = false;
  if (m_OwnedHandle) {
    libusb_release_interface(m_OwnedHandle, 0);
    libusb_close(m_OwnedHandle);
    m_OwnedHandle = nullptr;
  }
  // The context goes last, because the handle must be closed while its libusb context still
  // exists.
  m_Context.reset();
}
