#pragma once
// One USB device of the suite behind a NativeUSB handle: open and close, identity and extents,
// the reader thread with its report queue, and report writes.
#include <libusb.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devlink/usb_context.h"

// The eight letters the suite's own DFU loaders put in their manufacturer string.
inline constexpr const char* kDeviceIdentityMarker = "QVXLOADR";

class USBDevice {
 public:
  USBDevice();
  virtual ~USBDevice();
  USBDevice(const USBDevice&) = delete;
  USBDevice& operator=(const USBDevice&) = delete;

  bool open_Device(const std::string& url);
  void close_Device();
  // Closes for good: destroyNativeUsbInstance has taken the device out of the registry, and a
  // call still in progress must not open it again.
  void retire();

  // Identity and digitiser extents, filled right after interface 0 is claimed.
  void get_Device_Info();
  void parse_Report_Data(const uint8_t* data, int length);

  // Reports.
  int read_Device(uint8_t* buffer, int length);   // m_ReportLength, or 0 when nothing is queued
  bool takeReport(uint8_t* buffer, int length);   // false when nothing is queued
  void queueReport(std::vector<uint8_t> report);  // the reader's append
  bool write_Device(const uint8_t* bytes, int count, unsigned int timeoutMs);
  bool writeToControlTransfer(const uint8_t* bytes, int count);
  void clearQueue();
  void cancel_read();
  int get_Out_Endpoint() const;

  // DFU 1.1 requests. The two reads give the count received (6, 1) or 0.
  bool dfuDetach();
  // Fills the `length` bytes of a block, zero-filled before; false: the block is not sent.
  using BlockFiller = std::function<bool(uint8_t* bytes, size_t length)>;
  // The block is built by `fill` only once the handle and the length are known good, so a length
  // no control transfer carries builds nothing.
  bool dfuDownload(uint16_t block, int length, const BlockFiller& fill);
  int dfuGetStatus(uint8_t* status);  // 6 bytes
  bool dfuClearStatus();
  int dfuGetState(uint8_t* state);  // 1 byte
  bool dfuAbort();

  short getVID() const { return static_cast<short>(m_VID.load()); }
  short getPID() const { return static_cast<short>(m_PID.load()); }
  int GetMaxX() const { return m_MaxX.load(); }
  int GetMaxY() const { return m_MaxY.load(); }
  int GetMinX() const { return m_MinX.load(); }
  int GetMinY() const { return m_MinY.load(); }
  int GetMaxPressure() const { return m_MaxPressure.load(); }
  int reportLength() const { return m_ReportLength.load(); }
  int outReportLength() const { return m_OutReportLength.load(); }
  std::string GetSerialNumber() const;
  std::string GetFirmwareVersion() const;
  std::string GetProductName() const;
  std::string GetManufactureName() const;
  std::string getDeviceName() const;
  size_t queuedReports() const;
  bool readInFlight() const;  // the reader's transfer is submitted and not yet reaped

  // Forgets the libusb handle without closing it (InvalidateDeviceHandles); close_Device still
  // stops the reader and releases what the device holds.
  void invalidateHandle();

 private:
  // Where the reader publishes its transfer in flight, so close_Device can cancel it.
  struct TransferSlot {
    std::mutex* lock;
    libusb_transfer** transfer;
    bool* submitted;
    const std::atomic<bool>* reading;  // no transfer is submitted once this is clear
    const std::atomic<bool>* closing;  // and a submitted one is cancelled once this is set
  };
  friend int cancellable_interrupt_transfer(libusb_context* ctx, libusb_device_handle* handle,
                                            TransferSlot* slot, unsigned char endpoint,
                                            unsigned char* data, int length, int* transferred,
                                            unsigned int timeout);

  // Counts a call that uses the handle, so close does not close it under the call.
  class HandleUse {
   public:
    explicit HandleUse(USBDevice& device);
    ~HandleUse();
    HandleUse(const HandleUse&) = delete;
    HandleUse& operator=(const HandleUse&) = delete;
    libusb_device_handle* handle() const { return handle_; }

   private:
    USBDevice& device_;
    libusb_device_handle* handle_ = nullptr;
  };

  static constexpr int kNoHandle = -1000;   // the request was not sent: no handle
  static constexpr int kNotFilled = -1001;  // the request was not sent: its block was not made
  // Sends a request with a data stage of `length` bytes held in `data`: made by `fill` for a block
  // to the device (zeros without one), the answer for a request from it.
  int dfuRequest(const char* name, uint8_t requestType, uint8_t request, uint16_t value, int length,
                 std::vector<uint8_t>& data, const BlockFiller& fill = nullptr);
  bool dfuNoData(const char* name, uint8_t request);
  int dfuRead(const char* name, uint8_t request, uint8_t* destination, int size);

  bool openLocked(const std::string& url);
  void closeLocked();
  void readThreadLoop();
  void setText(std::string USBDevice::*field, std::string value);
  std::string text(const std::string USBDevice::*field) const;
  void tabletQuery(libusb_device_handle* handle);

  std::atomic<int> m_ReportLength{0};
  libusb_device_handle* m_usb_handle = nullptr;  // guarded by m_DeviceMutex
  std::deque<std::vector<uint8_t>> m_ReportQueue;
  mutable std::mutex m_QueueMutex;
  std::atomic<bool> m_Reading{false};
  std::atomic<bool> m_Closing{false};  // close_Device is stopping the reader
  std::atomic<uint16_t> m_VID{0};
  std::atomic<uint16_t> m_PID{0};
  std::string m_ProductName;  // strings guarded by m_DeviceMutex
  std::string m_ManufactureName;
  std::string m_SerialNumber;
  std::string m_FirmwareVersion;
  std::atomic<int> m_MaxX{0};
  std::atomic<int> m_MaxY{0};
  std::atomic<int> m_MinX{0};
  std::atomic<int> m_MinY{0};
  std::atomic<int> m_MaxPressure{0};
  uint16_t m_iSerialNumber = 0;  // open-side only (under m_OpMutex)
  uint16_t m_iProduct = 0;
  uint16_t m_iManufacturer = 0;
  uint16_t m_iInterface = 0;
  std::atomic<int> m_OutReportLength{0};
  std::string m_DeviceName;
  std::thread m_ReadThread;
  libusb_transfer* m_ReadTransfer = nullptr;  // guarded by m_DeviceMutex
  bool m_ReadSubmitted = false;               // guarded by m_DeviceMutex

  // Open, close and destroy of one device run one at a time.
  std::mutex m_OpMutex;
  bool m_Retired = false;  // guarded by m_OpMutex
  // The per-device lock: the handle, the read in flight, the strings and the count of calls
  // using the handle. Held only for short updates, never across a wait for a transfer.
  mutable std::mutex m_DeviceMutex;
  std::condition_variable m_HandleIdle;
  int m_HandleUsers = 0;
  libusb_device_handle* m_OwnedHandle = nullptr;  // what close releases (under m_OpMutex)
  devlink::UsbContext m_Context;                  // held while the device is open
};

const char* getLibUSBErrorString(int code);
