/*
 * Plays USB devices to a client such as libusb by answering usbfs ioctls that umockdev redirects
 * here. The testbed turns a spec into a sysfs record with descriptor bytes and ties an ioctl
 * handler to its device node. Each open file has its own URB lists: a submitted URB goes to
 * pending, delayed or completed, and a later reap hands back the oldest completed one. Tests steer
 * a device through its setters and read back what it recorded, while ioctls arrive on the
 * testbed's worker, so both sides take the device's mutex. Time and queued reports take effect
 * when the client reaps, not by themselves.
 */
#include "devlink/tests/usb_emulator.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <umockdev.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace devlink_test {

// Owns one reference to each resolved block and drops them when the URB leaves the lists, so an
// early exit while submitting leaks nothing.
struct EmulatedDevice::Urb {
  UMockdevIoctlData* urb = nullptr;                // the client's struct usbdevfs_urb
  UMockdevIoctlData* buffer = nullptr;             // its data buffer
  std::chrono::steady_clock::time_point answerAt;  // of a delayed control request
  ~Urb() {
    if (buffer) g_object_unref(buffer);
    if (urb) g_object_unref(urb);
  }
  usbdevfs_urb* header() const { return reinterpret_cast<usbdevfs_urb*>(urb->data); }
};

namespace {

// Low byte first, as USB descriptors want it: 0x1234 is stored as 0x34, 0x12.
void put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(x & 0xFF);
  v.push_back(x >> 8);
}

// The result goes back to the signal: TRUE says the ioctl has been answered. `self` is a raw
// pointer, so the device must live as long as its handler can be called.
gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  return static_cast<EmulatedDevice*>(self)->handleIoctl(client);
}

// The property is notified on a change either way; only the drop to disconnected means that the
// file was closed.
void onConnectedChanged(UMockdevIoctlClient* client, GParamSpec*, gpointer self) {
  if (!umockdev_ioctl_client_get_connected(client))
    static_cast<EmulatedDevice*>(self)->fileClosed(client);
}

// Each open of the device node connects a client of its own, kept until the file is closed.
void onClientConnected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
  static_cast<EmulatedDevice*>(self)->fileOpened(client);
  g_signal_connect(client, "notify::connected", G_CALLBACK(onConnectedChanged), self);
}

// Length, type 3, then one 16-bit unit per byte of text: "AB" gives 6, 3, 0x41, 0, 0x42, 0. The
// length is a single byte, so the text can have at most 126 bytes.
std::vector<uint8_t> stringDescriptor(const std::string& text) {
  std::vector<uint8_t> d = {static_cast<uint8_t>(2 + 2 * text.size()), 3};
  for (char c : text) put16(d, static_cast<uint8_t>(c));
  return d;
}

}  // namespace

// Gives the device descriptor followed by the one configuration, the layout of the sysfs
// "descriptors" attribute. The strings and the report descriptor are only announced here, by index
// and by length; answerControl() supplies them when asked.
std::vector<uint8_t> descriptorsOf(const DeviceSpec& s) {
  std::vector<uint8_t> d = {18, 1, 0x00, 0x02, s.deviceClass, s.deviceSubClass, 0, 64};
  put16(d, s.vid);
  put16(d, s.pid);
  put16(d, 0x0100);
  // Index 0 means there is no such string. Indexes 1 to 4 must keep the order of the `texts` table
  // in answerControl().
  d.push_back(s.manufacturer.empty() ? 0 : 1);
  d.push_back(s.product.empty() ? 0 : 2);
  d.push_back(s.serial.empty() ? 0 : 3);
  d.push_back(1);
  std::vector<uint8_t> c;
  if (!s.noInterface) {
    uint8_t endpoints = s.noEndpoints ? 0 : 2;
    c = {9, 4, 0, 0, endpoints, 3, 0, 0, static_cast<uint8_t>(s.interfaceName.empty() ? 0 : 4)};
    std::vector<uint8_t> hid = {9, 0x21, 0x11, 0x01, 0, 1, 0x22};
    // The host takes the size of its report descriptor request from this field, so it has to match
    // what answerControl() returns for value 0x2200.
    put16(hid, static_cast<uint16_t>(s.reportDescriptor.size()));
    c.insert(c.end(), hid.begin(), hid.end());
    if (!s.noEndpoints) {
      std::vector<uint8_t> in = {7, 5, 0x81, 3};
      put16(in, s.inPacketSize);
      in.push_back(1);
      std::vector<uint8_t> out = {7, 5, s.outEndpoint, 3};
      put16(out, s.inPacketSize);
      out.push_back(1);
      c.insert(c.end(), in.begin(), in.end());
      c.insert(c.end(), out.begin(), out.end());
    }
  }
  // Comes after the interface part is built because its total length covers both: 9 + 9 + 9 + 7 +
  // 7 = 41 with two endpoints, 27 without endpoints, 9 without an interface.
  std::vector<uint8_t> config = {9, 2};
  put16(config, static_cast<uint16_t>(9 + c.size()));
  config.insert(config.end(), {static_cast<uint8_t>(s.noInterface ? 0 : 1), 1, 0, 0xA0, 50});
  d.insert(d.end(), config.begin(), config.end());
  d.insert(d.end(), c.begin(), c.end());
  return d;
}

// Devices are held by pointer so that the references add() returned, and the raw pointers given to
// the signals, stay valid when the vector grows.
struct UsbTestbed::Impl {
  UMockdevTestbed* testbed = nullptr;
  std::vector<std::unique_ptr<EmulatedDevice>> devices;
  std::vector<UMockdevIoctlBase*> handlers;
};

UsbTestbed::UsbTestbed() : impl_(std::make_unique<Impl>()) {
  impl_->testbed = umockdev_testbed_new();
}

// The handlers and the testbed are let go first; the devices they point to are destroyed
// afterwards, with impl_.
UsbTestbed::~UsbTestbed() {
  for (UMockdevIoctlBase* h : impl_->handlers) g_object_unref(h);
  g_object_unref(impl_->testbed);
}

// Registers the device without announcing it: a client finds it by enumerating, while plug() also
// sends the event. Throws std::runtime_error with umockdev's message when the record or the
// handler is refused.
EmulatedDevice& UsbTestbed::add(const DeviceSpec& spec) {
  char devnode[64];
  std::snprintf(devnode, sizeof devnode, "/dev/bus/usb/%03d/%03d", spec.bus, spec.address);
  std::string hex;
  for (uint8_t b : descriptorsOf(spec)) {
    char two[3];
    std::snprintf(two, sizeof two, "%02X", b);
    hex += two;
  }
  char head[512];
  // The record names the node relative to /dev, hence devnode + 5: bus 1, address 5 gives
  // "bus/usb/001/005". The P: path must agree with syspath(), which puts /sys before it.
  std::snprintf(head, sizeof head,
                "P: /devices/usb%d/%d-%d\nN: %s\nE: SUBSYSTEM=usb\nE: DEVNAME=%s\n"
                "E: DEVTYPE=usb_device\nE: BUSNUM=%03d\nE: DEVNUM=%03d\nA: busnum=%d\n"
                "A: devnum=%d\nA: speed=12\nA: bConfigurationValue=1\n",
                spec.bus, spec.bus, spec.address, devnode + 5, devnode, spec.bus, spec.address,
                spec.bus, spec.address);
  std::string record = std::string(head) + "H: descriptors=" + hex + "\n";
  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(impl_->testbed, record.c_str(), &error)) {
    std::string message = error ? error->message : "add_from_string failed";
    g_clear_error(&error);
    throw std::runtime_error(message);
  }

  auto device = std::make_unique<EmulatedDevice>(spec);
  UMockdevIoctlBase* handler = umockdev_ioctl_base_new();
  g_signal_connect(handler, "handle-ioctl", G_CALLBACK(onIoctl), device.get());
  g_signal_connect(handler, "client-connected", G_CALLBACK(onClientConnected), device.get());
  if (!umockdev_testbed_attach_ioctl(impl_->testbed, devnode, handler, &error)) {
    std::string message = error ? error->message : "attach_ioctl failed";
    g_clear_error(&error);
    g_object_unref(handler);
    throw std::runtime_error(message);
  }
  // The handler and the device are stored only once attached; on the failure path above, the
  // handler's reference is dropped by hand and the device goes with its unique_ptr.
  impl_->handlers.push_back(handler);
  impl_->devices.push_back(std::move(device));
  return *impl_->devices.back();
}

// The event comes last, so that a listener that opens the device at once finds its sysfs entry and
// its handler in place.
EmulatedDevice& UsbTestbed::plug(const DeviceSpec& spec) {
  EmulatedDevice& device = add(spec);
  umockdev_testbed_uevent(impl_->testbed, device.syspath().c_str(), "add");
  return device;
}

// Marks the device gone before announcing it, so a client that reacts to the event already gets
// ENODEV. The sysfs entry is removed after the event. The object itself stays in impl_, so the
// reference remains usable for checks.
void UsbTestbed::unplug(EmulatedDevice& device) {
  device.unplug();
  umockdev_testbed_uevent(impl_->testbed, device.syspath().c_str(), "remove");
  umockdev_testbed_remove_device(impl_->testbed, device.syspath().c_str());
}

EmulatedDevice::EmulatedDevice(const DeviceSpec& spec) : spec_(spec) {}

std::string EmulatedDevice::syspath() const {
  char path[64];
  std::snprintf(path, sizeof path, "/sys/devices/usb%d/%d-%d", spec_.bus, spec_.bus, spec_.address);
  return path;
}
EmulatedDevice::~EmulatedDevice() {
  // The testbed's worker handled this device's requests under the lock; umockdev's preload reaches
  // the socket through libc itself, so no answer it sent orders its work before this for
  // ThreadSanitizer: the lock does.
  std::lock_guard lock(mutex_);
  for (auto& [client, file] : files_) g_object_unref(client);
  files_.clear();
}

void EmulatedDevice::fileOpened(void* client) {
  std::lock_guard lock(mutex_);
  fileOf(client);
}

// Finds the state of an open file, or creates it on first sight. The caller holds mutex_.
EmulatedDevice::File& EmulatedDevice::fileOf(void* client) {
  auto [it, added] = files_.emplace(client, File{});
  // Held so that no later file can take the address of this one while it is known here.
  if (added) g_object_ref(client);
  return it->second;
}

void EmulatedDevice::fileClosed(void* client) {
  std::lock_guard lock(mutex_);
  auto it = files_.find(client);
  if (it == files_.end()) return;
  // Closing a file releases what it claimed and ends its URBs, as the kernel does.
  release(client);
  // Has to follow release(), which looks the file up through fileOf() and would otherwise add it
  // again with a new reference. Erasing destroys the URBs still listed for the file.
  files_.erase(it);
  g_object_unref(client);
}

// Does nothing for a file that doesn't hold the claim. Letting go while a delayed control request
// is outstanding is remembered for releasedUnderARequest(). The caller holds mutex_.
void EmulatedDevice::release(void* client) {
  if (claimedBy_ != client) return;
  if (!fileOf(client).delayed.empty()) releasedUnderARequest_ = true;
  claimedBy_ = nullptr;
}

std::string EmulatedDevice::url() const {
  char text[64];
  std::snprintf(text, sizeof text, "%03i/%03i-%04x-%04x-%02x-%02x", spec_.bus, spec_.address,
                spec_.vid, spec_.pid, spec_.deviceClass, spec_.deviceSubClass);
  return text;
}

void EmulatedDevice::setKernelDriverActive(bool active) {
  std::lock_guard lock(mutex_);
  kernelDriverActive_ = active;
}
void EmulatedDevice::setDetachFails(bool fails) {
  std::lock_guard lock(mutex_);
  detachFails_ = fails;
}
void EmulatedDevice::setClaimFails(bool fails) {
  std::lock_guard lock(mutex_);
  claimFails_ = fails;
}
// Covers the language list at index 0 too. A stall or an answer set for the same request type and
// request is looked at first.
void EmulatedDevice::setStringsFail(bool fail) {
  std::lock_guard lock(mutex_);
  stringsFail_ = fail;
}
void EmulatedDevice::setFeatureAnswer(uint8_t command, uint8_t argument,
                                      std::vector<uint8_t> answer) {
  std::lock_guard lock(mutex_);
  featureAnswers_[{command, argument}] = std::move(answer);
}

// Matched by request type and request alone, not by value or index: an answer for 0x80 and 6
// serves all standard device descriptor requests. A stall set for the same pair wins over it.
void EmulatedDevice::setControlAnswer(uint8_t requestType, uint8_t request,
                                      std::vector<uint8_t> answer) {
  std::lock_guard lock(mutex_);
  controlAnswers_[{requestType, request}] = std::move(answer);
}
void EmulatedDevice::setControlStalls(uint8_t requestType, uint8_t request) {
  std::lock_guard lock(mutex_);
  controlStalls_.insert({requestType, request});
}
// Read when a request is submitted, so a change doesn't move one already waiting. A request that
// stalls is delayed as well.
void EmulatedDevice::setControlDelay(uint8_t requestType, uint8_t request,
                                     std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  controlDelays_[{requestType, request}] = delay;
}

// Each success uses up one arrival: after two delayed requests, two calls return at once and a
// third waits for another. Gives false if none comes within 20 seconds.
bool EmulatedDevice::waitForDelayedRequest() const {
  std::unique_lock lock(mutex_);
  if (!delayedArrived_.wait_for(lock, std::chrono::seconds(20),
                                [&] { return delayedArrivals_ > delayedSeen_; }))
    return false;
  ++delayedSeen_;
  return true;
}

// Only queues the report. It reaches the client at a reap that finds an IN read pending; until
// then reportsUndelivered() counts it.
void EmulatedDevice::injectReport(std::vector<uint8_t> report) {
  std::lock_guard lock(mutex_);
  reports_.push_back(std::move(report));
}

void EmulatedDevice::unplug() {
  std::lock_guard lock(mutex_);
  unplugged_ = true;
}

std::vector<Write> EmulatedDevice::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}
std::vector<ControlRequest> EmulatedDevice::controlRequests() const {
  std::lock_guard lock(mutex_);
  return controls_;
}
bool EmulatedDevice::interfaceClaimed() const {
  std::lock_guard lock(mutex_);
  return claimedBy_ != nullptr;
}
bool EmulatedDevice::releasedUnderARequest() const {
  std::lock_guard lock(mutex_);
  return releasedUnderARequest_;
}
bool EmulatedDevice::detached() const {
  std::lock_guard lock(mutex_);
  return detached_;
}
int EmulatedDevice::pendingInReads() const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& [client, file] : files_) n += file.pending.size();
  return static_cast<int>(n);
}
int EmulatedDevice::inReadsSubmitted() const {
  std::lock_guard lock(mutex_);
  return inReadsSubmitted_;
}
int EmulatedDevice::reportsUndelivered() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(reports_.size());
}

// Fills in the result; moving the URB to the completed list is up to the caller. With data, the
// copy is cut to the buffer: an 8-byte report in a 64-byte buffer gives length 8, and a 70-byte
// one loses its last 6 bytes. Without data, success counts the whole buffer as transferred and an
// error counts nothing.
void EmulatedDevice::completeUrb(Urb& urb, int status, const std::vector<uint8_t>* data) {
  usbdevfs_urb* h = urb.header();
  h->status = status;
  if (data && urb.buffer) {
    size_t n = std::min(data->size(), static_cast<size_t>(urb.buffer->data_len));
    std::memcpy(urb.buffer->data, data->data(), n);
    h->actual_length = static_cast<int>(n);
  } else if (!data) {
    h->actual_length = status == 0 ? h->buffer_length : 0;
  }
}

// A control request: answered at once. Gives false when it stalls.
bool EmulatedDevice::answerControl(Urb& urb) {
  // A control URB's buffer starts with the 8-byte setup packet, its 16-bit fields low byte first,
  // and the data follows at offset 8. Bit 7 of the request type means device to host.
  uint8_t* setup = urb.buffer->data;
  ControlRequest r{setup[0],
                   setup[1],
                   static_cast<uint16_t>(setup[2] | setup[3] << 8),
                   static_cast<uint16_t>(setup[4] | setup[5] << 8),
                   {}};
  const int wLength = setup[6] | setup[7] << 8;
  const bool in = r.requestType & 0x80;
  if (!in) r.data.assign(setup + 8, setup + 8 + std::min(wLength, urb.buffer->data_len - 8));
  // Recorded before the outcome is known, so stalled requests show up in controlRequests() too.
  controls_.push_back(r);

  std::vector<uint8_t> answer;
  bool stall = false;
  // The first match decides: a stall that was set, then an answer that was set, then the built-in
  // behaviour. A request nobody knows succeeds, with no data if it is an IN.
  if (controlStalls_.count({r.requestType, r.request})) {
    stall = true;
  } else if (auto it = controlAnswers_.find({r.requestType, r.request});
             it != controlAnswers_.end()) {
    answer = it->second;
  } else if (r.requestType == 0x80 && r.request == 6 && (r.value >> 8) == 3) {  // string
    const int index = r.value & 0xFF;
    if (stringsFail_) {
      stall = true;
    } else if (index == 0) {
      answer = {4, 3, 0x09, 0x04};
    } else {
      // Index 3, for example, picks texts[2], the serial. Anything above 4 stalls.
      const std::string* texts[] = {&spec_.manufacturer, &spec_.product, &spec_.serial,
                                    &spec_.interfaceName};
      if (index <= 4)
        answer = stringDescriptor(*texts[index - 1]);
      else
        stall = true;
    }
  } else if (r.requestType == 0x81 && r.request == 6 && r.value == 0x2200) {
    stall = spec_.reportDescriptor.empty();
    answer = spec_.reportDescriptor;
  } else if (r.requestType == 0x21 && r.request == 9 && r.value == 0x0302) {
    // A feature exchange takes two requests: this one stores bytes 1 and 2 as command and
    // argument, and the read below looks up the answer for that pair. A shorter report leaves the
    // previous pair in force.
    if (r.data.size() >= 3) {
      lastCommand_ = r.data[1];
      lastArgument_ = r.data[2];
    }
  } else if (r.requestType == 0xA1 && r.request == 1 && r.value == 0x0302) {
    auto it = featureAnswers_.find({lastCommand_, lastArgument_});
    if (it == featureAnswers_.end())
      stall = true;
    else
      answer = it->second;
  }
  usbdevfs_urb* h = urb.header();
  if (stall) {
    // usbfs reports a stalled endpoint as EPIPE in the URB's status; the submit ioctl itself still
    // succeeds.
    h->status = -EPIPE;
    h->actual_length = 0;
    return false;
  }
  if (in) {
    // A device may not send more than wLength: a 50-byte descriptor asked for with wLength 20
    // yields 20 bytes. The length reported leaves out the setup packet.
    answer.resize(std::min<size_t>(answer.size(), wLength));
    if (!answer.empty()) std::memcpy(urb.buffer->data + 8, answer.data(), answer.size());
    h->actual_length = static_cast<int>(answer.size());
  } else {
    h->actual_length = wLength;
  }
  h->status = 0;
  return true;
}

// Answers one ioctl under the lock and completes the client exactly once on each path. A `break`
// out of the switch means that an argument could not be resolved, which ends in EFAULT.
bool EmulatedDevice::handleIoctl(void* clientPtr) {
  auto* client = static_cast<UMockdevIoctlClient*>(clientPtr);
  const gulong request = umockdev_ioctl_client_get_request(client);
  UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
  GError* error = nullptr;
  std::lock_guard lock(mutex_);
  File& file = fileOf(clientPtr);

  auto fail = [&](int err) {
    umockdev_ioctl_client_complete(client, -1, err);
    return TRUE;
  };
  // After an unplug, a client must still be able to discard and reap its URBs and give up its
  // claim; other requests get ENODEV.
  if (unplugged_ && request != USBDEVFS_REAPURBNDELAY && request != USBDEVFS_REAPURB &&
      request != USBDEVFS_DISCARDURB && request != USBDEVFS_RELEASEINTERFACE)
    return fail(ENODEV);

  switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
      UMockdevIoctlData* caps = umockdev_ioctl_data_resolve(arg, 0, sizeof(uint32_t), &error);
      if (!caps) break;
      uint32_t value = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
      std::memcpy(caps->data, &value, sizeof value);
      g_object_unref(caps);
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_GETDRIVER: {
      UMockdevIoctlData* gd =
          umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), &error);
      if (!gd) break;
      // A claim through usbfs shows as its driver, which libusb counts as no kernel driver.
      const char* name = kernelDriverActive_ ? "usbhid" : claimedBy_ ? "usbfs" : nullptr;
      if (name) {
        auto* driver = reinterpret_cast<usbdevfs_getdriver*>(gd->data);
        std::snprintf(driver->driver, sizeof driver->driver, "%s", name);
      }
      g_object_unref(gd);
      // ENODATA is how usbfs says that no driver is bound to the interface.
      if (!name) return fail(ENODATA);
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_IOCTL: {
      UMockdevIoctlData* io = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_ioctl), &error);
      if (!io) break;
      // Copied out first, since the block it lies in is released on the next line.
      const int code = reinterpret_cast<usbdevfs_ioctl*>(io->data)->ioctl_code;
      g_object_unref(io);
      if (code == static_cast<int>(USBDEVFS_DISCONNECT)) {
        if (detachFails_) return fail(EIO);
        kernelDriverActive_ = false;
        detached_ = true;
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
      }
      return fail(ENOTTY);
    }
    case USBDEVFS_CLAIMINTERFACE:
      // An interface claimed through another file is busy.
      if (claimFails_ || (claimedBy_ && claimedBy_ != clientPtr)) return fail(EBUSY);
      // Claiming again through the same file succeeds and changes nothing.
      claimedBy_ = clientPtr;
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    case USBDEVFS_RELEASEINTERFACE:
      if (claimedBy_ != clientPtr) return fail(EINVAL);
      release(clientPtr);
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    case USBDEVFS_SUBMITURB: {
      auto urb = std::make_unique<Urb>();
      urb->urb = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), &error);
      if (!urb->urb) break;
      usbdevfs_urb* h = urb->header();
      if (h->buffer_length > 0) {
        // Follows the buffer pointer inside the client's URB to the memory it names.
        urb->buffer = umockdev_ioctl_data_resolve(urb->urb, offsetof(usbdevfs_urb, buffer),
                                                  static_cast<gsize>(h->buffer_length), &error);
        if (!urb->buffer) break;
      }
      if (h->type == USBDEVFS_URB_TYPE_CONTROL) {
        // The answer is worked out and recorded now, even for a delayed request; the delay holds
        // back only its completion. The result can be ignored because a stall is already written
        // in the URB.
        answerControl(*urb);
        const uint8_t* setup = urb->buffer->data;
        auto delay = controlDelays_.find({setup[0], setup[1]});
        if (delay != controlDelays_.end()) {
          urb->answerAt = std::chrono::steady_clock::now() + delay->second;
          file.delayed.push_back(std::move(urb));
          ++delayedArrivals_;
          delayedArrived_.notify_all();
        } else {
          file.completed.push_back(std::move(urb));
        }
      } else if (h->endpoint & 0x80) {
        // This count never goes down, unlike pendingInReads(), so a test can tell a resubmitted
        // read from one still waiting.
        ++inReadsSubmitted_;
        file.pending.push_back(std::move(urb));
      } else {
        Write w{h->endpoint, {}};
        if (urb->buffer)
          w.data.assign(urb->buffer->data, urb->buffer->data + urb->buffer->data_len);
        writes_.push_back(std::move(w));
        completeUrb(*urb, 0, nullptr);
        file.completed.push_back(std::move(urb));
      }
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    case USBDEVFS_DISCARDURB: {
      unsigned long address = 0;
      // The argument's value is itself the address of the client's URB, compared below with the
      // address each waiting URB was resolved from.
      std::memcpy(&address, arg->data, std::min<size_t>(sizeof address, arg->data_len));
      for (auto* waiting : {&file.pending, &file.delayed}) {
        for (auto it = waiting->begin(); it != waiting->end(); ++it) {
          if ((*it)->urb->client_addr != address) continue;
          completeUrb(**it, -ENOENT, nullptr);
          (*it)->header()->actual_length = 0;
          // A discarded URB still has to be reaped, so it moves to the completed list with ENOENT.
          // One that has already completed isn't found here, and the client gets EINVAL.
          file.completed.push_back(std::move(*it));
          waiting->erase(it);
          umockdev_ioctl_client_complete(client, 0, 0);
          return TRUE;
        }
      }
      return fail(EINVAL);
    }
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: {
      // Both forms act alike: neither blocks, and with nothing completed the client gets EAGAIN.
      // Delayed requests whose time has come are moved over first.
      const auto now = std::chrono::steady_clock::now();
      for (auto it = file.delayed.begin(); it != file.delayed.end();) {
        if ((*it)->answerAt > now) {
          ++it;
          continue;
        }
        file.completed.push_back(std::move(*it));
        it = file.delayed.erase(it);
      }
      // At most one IN read is finished per reap. With two reads pending, three reports queued and
      // nothing else completed, two reaps deliver the first two reports, a third gives EAGAIN and
      // one report stays queued. Once unplugged, reads end with ESHUTDOWN even if reports are
      // left.
      if (!file.pending.empty() && (!reports_.empty() || unplugged_)) {
        std::unique_ptr<Urb> urb = std::move(file.pending.front());
        file.pending.erase(file.pending.begin());
        if (unplugged_) {
          completeUrb(*urb, -ESHUTDOWN, nullptr);
          urb->header()->actual_length = 0;
        } else {
          completeUrb(*urb, 0, &reports_.front());
          reports_.erase(reports_.begin());
        }
        file.completed.push_back(std::move(urb));
      }
      if (file.completed.empty()) return fail(EAGAIN);
      std::unique_ptr<Urb> urb = std::move(file.completed.front());
      file.completed.erase(file.completed.begin());
      UMockdevIoctlData* slot = umockdev_ioctl_data_resolve(arg, 0, sizeof(void*), &error);
      if (!slot) break;
      // The client gets back the address of its own URB, by which it recognises the transfer. The
      // local `urb` keeps its references until after the ioctl is completed.
      umockdev_ioctl_data_set_ptr(slot, 0, urb->urb);
      g_object_unref(slot);
      umockdev_ioctl_client_complete(client, 0, 0);
      return TRUE;
    }
    default:
      // Printed so that a request the emulator doesn't play shows in the test output, not just as
      // an ENOTTY inside the client.
      std::fprintf(stderr, "usb emulator: unhandled ioctl 0x%lx\n", request);
      return fail(ENOTTY);
  }
  std::fprintf(stderr, "usb emulator: %s\n", error ? error->message : "bad ioctl argument");
  g_clear_error(&error);
  return fail(EFAULT);
}

}  // namespace devlink_test
