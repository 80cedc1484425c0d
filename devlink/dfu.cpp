// DFU 1.1 class requests on the open device's control pipe, interface 0. The order of the
// requests is the caller's; the library keeps no DFU state.
#include <cstring>
#include <vector>

#include "devlink/USBDevice.h"
#include "devlink/console.h"

using devlink::consoleLine;

namespace {

// bRequest values of USB DFU 1.1.
enum : uint8_t {
  DFU_DETACH = 0,
  DFU_DNLOAD = 1,
  DFU_GETSTATUS = 3,
  DFU_CLRSTATUS = 4,
  DFU_GETSTATE = 5,
  DFU_ABORT = 6,
};

constexpr uint8_t kClassOut = 0x21;  // class request to the interface, host to device
constexpr uint8_t kClassIn = 0xA1;   // the same, device to host
constexpr unsigned int kTimeoutMs = 5000;

}  // namespace

int USBDevice::dfuRequest(const char* name, uint8_t requestType, uint8_t request, uint16_t value,
                          int length, std::vector<uint8_t>& data, const BlockFiller& fill) {
  HandleUse use(*this);
  if (!use.handle()) {
    consoleLine(std::string("DEVLINK: DFU ") + name + " Failed. m_usb_handle was NULL.");
    return kNoHandle;
  }
  // A length no control transfer can carry fails as a request would, once the handle is known.
  if (length < 0 || length > 0xFFFF) return LIBUSB_ERROR_INVALID_PARAM;
  data.assign(static_cast<size_t>(length), 0);
  if (fill && !fill(data.data(), data.size())) return kNotFilled;
  return libusb_control_transfer(use.handle(), requestType, request, value, 0, data.data(),
                                 static_cast<uint16_t>(length), kTimeoutMs);
}

bool USBDevice::dfuNoData(const char* name, uint8_t request) {
  std::vector<uint8_t> none;
  int rc = dfuRequest(name, kClassOut, request, 0, 0, none);
  if (rc == kNoHandle) return false;
  if (rc >= 0) {
    consoleLine(std::string("DEVLINK: DFU ") + name + " Succeeded.");
    return true;
  }
  consoleLine(std::string("DEVLINK: DFU ") + name + " Failed.");
  return false;
}

bool USBDevice::dfuDetach() {
  return dfuNoData("Detach", DFU_DETACH);
}

bool USBDevice::dfuClearStatus() {
  return dfuNoData("ClearStatus", DFU_CLRSTATUS);
}

bool USBDevice::dfuAbort() {
  return dfuNoData("Abort", DFU_ABORT);
}

bool USBDevice::dfuDownload(uint16_t block, int length, const BlockFiller& fill) {
  std::vector<uint8_t> bytes;
  int rc = dfuRequest("Download", kClassOut, DFU_DNLOAD, block, length, bytes, fill);
  // A block that could not be made is the caller's failure (a Java exception), not the device's.
  if (rc == kNoHandle || rc == kNotFilled) return false;
  // A block of length 0 ends the download: it succeeds without a byte sent.
  if (rc >= 0 && (rc > 0 || length == 0)) {
    consoleLine("DEVLINK: DFU Download Succeeded.  Bytes written (" + std::to_string(rc) + ")");
    return true;
  }
  consoleLine("DEVLINK: DFU Download Failed.");
  return false;
}

int USBDevice::dfuRead(const char* name, uint8_t request, uint8_t* destination, int size) {
  std::vector<uint8_t> answer;
  int rc = dfuRequest(name, kClassIn, request, 0, size, answer);
  if (rc == kNoHandle) return 0;
  if (rc >= size) {
    std::memcpy(destination, answer.data(), static_cast<size_t>(size));
    consoleLine(std::string("DEVLINK: DFU ") + name + " Succeeded.  Bytes received (" +
                std::to_string(rc) + ")");
    return size;
  }
  consoleLine(std::string("DEVLINK: DFU ") + name + " Failed.");
  return 0;
}

int USBDevice::dfuGetStatus(uint8_t* status) {
  return dfuRead("GetStatus", DFU_GETSTATUS, status, 6);
}

int USBDevice::dfuGetState(uint8_t* state) {
  return dfuRead("GetState", DFU_GETSTATE, state, 1);
}
