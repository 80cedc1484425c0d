#pragma once
// An emulated USB device for libusb, on an in-process umockdev testbed: our handler answers the
// usbdevfs requests, so libusb runs its real code path. Run the test binary under
// umockdev-wrapper.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace devlink_test {

struct DeviceSpec {
  int bus = 1;
  int address = 2;
  uint16_t vid = 0x078C;
  uint16_t pid = 0x0700;
  uint8_t deviceClass = 0;
  uint8_t deviceSubClass = 0;
  std::string manufacturer = "Maker";  // index 1; "" gives index 0
  std::string product = "Board";       // index 2
  std::string serial = "SN0001";       // index 3
  std::string interfaceName = "1.02";  // index 4, interface 0's string
  uint16_t inPacketSize = 64;
  uint8_t outEndpoint = 0x01;
  bool noEndpoints = false;
  bool noInterface = false;
  std::vector<uint8_t> reportDescriptor;  // empty: the request stalls
};

struct ControlRequest {
  uint8_t requestType;
  uint8_t request;
  uint16_t value;
  uint16_t index;
  std::vector<uint8_t> data;  // OUT data
};

struct Write {
  uint8_t endpoint;
  std::vector<uint8_t> data;
};

class EmulatedDevice;

// The testbed: create one per test, add devices, then let the library enumerate them.
class UsbTestbed {
 public:
  UsbTestbed();
  ~UsbTestbed();
  UsbTestbed(const UsbTestbed&) = delete;
  UsbTestbed& operator=(const UsbTestbed&) = delete;

  EmulatedDevice& add(const DeviceSpec& spec);
  // Hot-plug: a device arrives (added, then announced), or goes away (its transfers end as an
  // unplug ends them, it is announced gone, then taken out of sysfs). The object stays valid.
  EmulatedDevice& plug(const DeviceSpec& spec);
  void unplug(EmulatedDevice& device);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

class EmulatedDevice {
 public:
  explicit EmulatedDevice(const DeviceSpec& spec);
  ~EmulatedDevice();

  const DeviceSpec& spec() const { return spec_; }
  std::string url() const;
  std::string syspath() const;

  // Scripted behaviour.
  void setKernelDriverActive(bool active);
  void setDetachFails(bool fails);
  void setClaimFails(bool fails);
  // The GET_REPORT answer of feature report 2 after the tablet command (cmd, arg).
  void setFeatureAnswer(uint8_t command, uint8_t argument, std::vector<uint8_t> answer);
  void setStringsFail(bool fail);
  // The answer (IN data) of any other class request, or a stall for it.
  void setControlAnswer(uint8_t requestType, uint8_t request, std::vector<uint8_t> answer);
  void setControlStalls(uint8_t requestType, uint8_t request);
  // The device takes `delay` to answer that request, as a slow device does.
  void setControlDelay(uint8_t requestType, uint8_t request, std::chrono::milliseconds delay);
  // Waits until a delayed request has arrived (and is being held); false after 20 s.
  bool waitForDelayedRequest() const;

  // Input reports: one completes the IN read in flight (or waits for the next one).
  void injectReport(std::vector<uint8_t> report);
  // Ends the IN read in flight as an unplug does; later requests fail with no device.
  void unplug();

  // What the library asked.
  std::vector<Write> writes() const;
  std::vector<ControlRequest> controlRequests() const;
  bool interfaceClaimed() const;
  // Whether interface 0 was released, or its file closed, while a request on it was in flight.
  bool releasedUnderARequest() const;
  bool detached() const;
  int pendingInReads() const;
  int inReadsSubmitted() const;
  int reportsUndelivered() const;  // injected and not yet given to an IN read

  // Called on the testbed's worker thread, for one open file of the device node each.
  bool handleIoctl(void* client);
  void fileOpened(void* client);
  void fileClosed(void* client);

 private:
  struct Urb;
  // One open of the device node: its URBs are its own, as the kernel keeps them.
  struct File {
    std::vector<std::unique_ptr<Urb>> pending;    // IN reads waiting for a report
    std::vector<std::unique_ptr<Urb>> delayed;    // control requests answered later
    std::vector<std::unique_ptr<Urb>> completed;  // waiting to be reaped
  };
  File& fileOf(void* client);
  void completeUrb(Urb& urb, int status, const std::vector<uint8_t>* data);
  bool answerControl(Urb& urb);
  void release(void* client);

  DeviceSpec spec_;
  mutable std::mutex mutex_;
  mutable std::condition_variable delayedArrived_;
  bool kernelDriverActive_ = false;
  bool detachFails_ = false;
  bool claimFails_ = false;
  bool stringsFail_ = false;
  void* claimedBy_ = nullptr;  // the file holding interface 0
  bool releasedUnderARequest_ = false;
  int delayedArrivals_ = 0;
  mutable int delayedSeen_ = 0;
  bool detached_ = false;
  bool unplugged_ = false;
  uint8_t lastCommand_ = 0;
  uint8_t lastArgument_ = 0;
  std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> featureAnswers_;
  std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> controlAnswers_;
  std::set<std::pair<uint8_t, uint8_t>> controlStalls_;
  std::map<std::pair<uint8_t, uint8_t>, std::chrono::milliseconds> controlDelays_;
  std::vector<std::vector<uint8_t>> reports_;
  std::vector<Write> writes_;
  std::vector<ControlRequest> controls_;
  std::map<void*, File> files_;
  int inReadsSubmitted_ = 0;
};

std::vector<uint8_t> descriptorsOf(const DeviceSpec& spec);

}  // namespace devlink_test
