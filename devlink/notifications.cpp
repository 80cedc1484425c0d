#include "devlink/notifications.h"

#include <libusb.h>
#include <syslog.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "devlink/USBDevice.h"
#include "devlink/console.h"
#include "devlink/device_url.h"
#include "devlink/event_sources.h"
#include "devlink/java_callbacks.h"
#include "devlink/registry.h"
#include "devlink/usb_context.h"

namespace devlink {
namespace {

constexpr uint32_t kIOMessageServiceIsTerminated = 0xE0000010;

// The vendors whose arrival and removal Java hears of: those of open and discovery, and one more.
constexpr std::array<uint16_t, 6> kHotplugVendors = {0x078C, 0x0483, 0x08CA,
                                                     0x172F, 0x5543, 0x0403};

bool isHotplugVendor(uint16_t vid) {
  for (uint16_t v : kHotplugVendors)
    if (v == vid) return true;
  return false;
}

// A device of interest from its arrival to its removal; holds a reference to the libusb device.
struct HotplugDeviceRecord {
  std::string deviceURL;
  libusb_device* device = nullptr;
};

struct Event {
  enum Kind { Arrived, Left, Power, Display } kind;
  libusb_device* device = nullptr;  // a reference owned by the event (Arrived, Left)
  uint32_t type = 0;                // power message type, or display flags
  long argument = 0;                // power message argument, or the display
};

class Notifier;

// libusb may call the hot-plug callback on any thread handling its events, also after the
// callback was deregistered: it finds its notifier by token, and finds none once it is gone.
std::mutex targetsMutex;
std::map<uintptr_t, std::weak_ptr<Notifier>> hotplugTargets;
uintptr_t nextToken = 1;

PowerSourceFactory powerFactory = nullptr;  // under subscriptionMutex
DisplaySourceFactory displayFactory = nullptr;

class Notifier : public std::enable_shared_from_this<Notifier> {
 public:
  explicit Notifier(UsbContext ctx) : ctx_(std::move(ctx)) {}
  ~Notifier() {
    for (Event& e : queue_)
      if (e.device) libusb_unref_device(e.device);
  }

  // The thread owns the notifier and releases everything itself when its loop ends; nobody
  // waits for it.
  void start(std::unique_ptr<PowerSource> power, std::unique_ptr<DisplaySource> display) {
    power_ = std::move(power);
    display_ = std::move(display);
    std::thread([self = shared_from_this()] { self->startInterestedEventsThread(); }).detach();
  }

  // Ends the loop once the event it handles (if any) is done, without waiting for that: the
  // thread may be inside a Java callback that waits for a lock the caller holds.
  void stop() {
    {
      std::lock_guard lock(queueMutex_);
      stopping_ = true;
    }
    wake();
  }

  void post(Event event) {
    {
      std::lock_guard lock(queueMutex_);
      if (!stopping_) {
        queue_.push_back(event);
        event.device = nullptr;
      }
    }
    if (event.device) libusb_unref_device(event.device);  // not queued
    wake();
  }

  // Called by libusb on whichever thread handles its events.
  void hotplugEvent(libusb_device* device, libusb_hotplug_event event) {
    libusb_ref_device(device);
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED && enumerating_ &&
        std::this_thread::get_id() == threadId_) {
      attached_.push_back(device);  // present at subscribe: reported together
      return;
    }
    post({event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED ? Event::Arrived : Event::Left, device});
  }

 private:
  void wake() {
    std::atomic_ref<int>(wakeFlag_).store(1, std::memory_order_release);
    wakeCv_.notify_all();
    if (hotplugRegistered_) libusb_interrupt_event_handler(ctx_.get());
  }

  void startInterestedEventsThread() {
    threadId_ = std::this_thread::get_id();
    if (hotplugEventsThread()) consoleLine("DEVLINK: Register for Hotplug Events Successful!");
    if (registerForPowerEvents()) consoleLine("DEVLINK: Register for Power Events Successful!");
    if (registerForDisplayReconfiguration())
      consoleLine("DEVLINK: Register for Display Reconfiguration Events Successful!");
    runLoop();
    release();
  }

  // Unsubscribe may come while a registration runs (the first arrivals call into Java): each
  // registration still says it was entered, but one not made by then never is, so no source is
  // taken (logind's sleep delay among them) for a subscription already ending.
  bool hotplugEventsThread() {
    consoleLine("DEVLINK: hotplugEventsThread(): Started.");
    if (stopped()) return false;
    if (!ctx_) {
      consoleText(
          format("DEVLINK: hotplugEventsThread(): Couldn't create a master IOKit Port(%08x)\n",
                 static_cast<unsigned>(LIBUSB_ERROR_OTHER)));
      return false;
    }
    if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
      consoleLine("DEVLINK: hotplugEventsThread(): IOServiceMatching failed");
      return false;
    }
    {
      std::lock_guard lock(targetsMutex);
      token_ = nextToken++;
      hotplugTargets[token_] = weak_from_this();
    }
    hotplugRegistered_ = true;  // before any event can want a wake-up through libusb
    enumerating_ = true;
    int rc = libusb_hotplug_register_callback(
        ctx_.get(),
        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                          LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        LIBUSB_HOTPLUG_ENUMERATE, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        LIBUSB_HOTPLUG_MATCH_ANY, &Notifier::hotplugCallback, reinterpret_cast<void*>(token_),
        &hotplugHandle_);
    enumerating_ = false;
    if (rc != LIBUSB_SUCCESS) {
      hotplugRegistered_ = false;
      forgetToken();
      consoleText(format(
          "DEVLINK: hotplugEventsThread(): IOServiceAddMatchingNotification()-1 failed with code "
          "%d\n",
          rc));
      return false;
    }
    // The devices already attached, and from now on each arrival.
    std::vector<libusb_device*> attached;
    attached.swap(attached_);
    deviceAppeared(attached);
    return true;
  }

  bool registerForPowerEvents() {
    consoleLine("DEVLINK: registerForPowerEvents(): Entered.");
    if (stopped()) {
      power_.reset();
      return false;
    }
    std::weak_ptr<Notifier> weak = weak_from_this();
    if (!power_ || !power_->start([weak](uint32_t type, long argument) {
          if (auto self = weak.lock()) self->post({Event::Power, nullptr, type, argument});
        })) {
      consoleLine("DEVLINK: root_port is NULL!");
      power_.reset();
      return false;
    }
    return true;
  }

  bool registerForDisplayReconfiguration() {
    consoleLine("DEVLINK: registerForDisplayReconfiguration(): Entered.");
    if (stopped()) {
      display_.reset();
      return false;
    }
    std::weak_ptr<Notifier> weak = weak_from_this();
    // Without a display to watch there are simply no display events.
    if (display_ && !display_->start([weak](uint32_t display, uint32_t flags) {
          if (auto self = weak.lock()) self->post({Event::Display, nullptr, flags, display});
        }))
      display_.reset();
    return true;
  }

  void runLoop() {
    for (;;) {
      std::atomic_ref<int>(wakeFlag_).store(0, std::memory_order_release);
      std::deque<Event> events;
      {
        std::lock_guard lock(queueMutex_);
        if (stopping_) return;
        events.swap(queue_);
      }
      while (!events.empty()) {
        if (stopped()) {
          for (Event& rest : events)
            if (rest.device) libusb_unref_device(rest.device);
          return;
        }
        Event e = events.front();
        events.pop_front();
        dispatch(e);
      }
      if (hotplugRegistered_) {
        // libusb's events (hot-plug among them) are handled here unless a reader thread handles
        // them already; a posted event interrupts the wait.
        timeval limit{60, 0};
        libusb_handle_events_timeout_completed(ctx_.get(), &limit, &wakeFlag_);
      } else {
        std::unique_lock lock(queueMutex_);
        // The queue is filled under this lock, so no posted event is missed here.
        wakeCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      }
    }
  }

  bool stopped() {
    std::lock_guard lock(queueMutex_);
    return stopping_;
  }

  // Once unsubscribe has begun nothing more of ours reaches Java, also when a new subscription
  // has captured the VM again meanwhile (a removal waits seconds before its call).
  bool live() { return !stopped(); }

  void dispatch(const Event& e) {
    switch (e.kind) {
      case Event::Arrived:
        deviceAppeared({e.device});
        break;
      case Event::Left: {
        auto it = records_.find(e.device);
        if (it != records_.end()) {
          HotplugDeviceRecord record = std::move(it->second);
          records_.erase(it);
          deviceNotification(record, kIOMessageServiceIsTerminated, 0);
        }
        libusb_unref_device(e.device);
        break;
      }
      case Event::Power:
        powerNotification(e.type, e.argument);
        break;
      case Event::Display:
        displayChangeNotification(static_cast<uint32_t>(e.argument), e.type);
        break;
    }
  }

  // Takes the references of `devices`.
  void deviceAppeared(const std::vector<libusb_device*>& devices) {
    consoleLine("DEVLINK: deviceAppeared()");
    for (libusb_device* device : devices) {
      libusb_device_descriptor desc{};
      int rc = libusb_get_device_descriptor(device, &desc);
      if (rc != LIBUSB_SUCCESS) {
        consoleText(format("DEVLINK: deviceAppeared(): Unable to create a plug-in (%08x)\n",
                           static_cast<unsigned>(rc)));
        libusb_unref_device(device);
        continue;
      }
      consoleText(format("DEVLINK: deviceAppeared(): Found Vendor ID: %d\n", desc.idVendor));
      // A device reported twice (attached while the registration enumerated) is one device.
      if (!isHotplugVendor(desc.idVendor) || records_.count(device)) {
        libusb_unref_device(device);
        continue;
      }
      consoleLine("DEVLINK: deviceAppeared(): One of our device's was added/removed.");
      HotplugDeviceRecord record{deviceURL(device, desc), device};
      consoleText(format("DEVLINK: deviceURL (%s)\n", record.deviceURL.c_str()));
      std::string url = record.deviceURL;
      records_.emplace(device, std::move(record));
      if (live()) sendJNINotification(url, 1);
    }
    consoleLine("DEVLINK: deviceAppeared(): Exiting");
  }

  void deviceNotification(HotplugDeviceRecord& record, uint32_t messageType, long argument) {
    consoleText(format("DEVLINK: deviceNotification(): messageType %08lx, arg %08lx\n",
                       static_cast<unsigned long>(messageType),
                       static_cast<unsigned long>(argument)));
    if (messageType != kIOMessageServiceIsTerminated) return;
    const std::string url = record.deviceURL.substr(0, 255);
    consoleText(format("DEVLINK: deviceNotification(): Device %s removed.\n", url.c_str()));
    consoleLine("DEVLINK: deviceNotification(): Freeing data no longer needed for device.");
    if (std::shared_ptr<USBDevice> device = getUSBDevice(url)) {
      consoleText(format(
          "DEVLINK: deviceNotification(): Found Device to remove %s.  Canceling Read Thread.\n",
          decimalAddress(device.get()).c_str()));
      // The device stays open (and alive, by this reference) until Java destroys it.
      device->cancel_read();
    }
    libusb_unref_device(record.device);
    record.device = nullptr;
    if (live()) sendJNINotification(url, 0);
  }

  void powerNotification(uint32_t messageType, long argument) {
    consoleText(format("DEVLINK: powerNotification(): messageType %08lx, arg %08lx\n",
                       static_cast<unsigned long>(messageType),
                       static_cast<unsigned long>(argument)));
    switch (messageType) {
      case kIOMessageCanSystemSleep:
        consoleLine("DEVLINK: system can sleep");
        if (power_) power_->allowPowerChange(argument);
        break;
      case kIOMessageSystemWillSleep:
        consoleLine("DEVLINK: system will sleep");
        if (live()) sendJNIPowerEventNotification(2);
        if (power_) power_->allowPowerChange(argument);
        break;
      case kIOMessageSystemHasPoweredOn:
        consoleLine("DEVLINK: system powered on");
        if (live()) sendJNIPowerEventNotification(3);
        break;
      case kIOMessageSystemWillRestart:
        consoleLine("DEVLINK: system will restart");
        break;
      case kIOMessageSystemWillPowerOff:
        consoleLine("DEVLINK: system will poweroff");
        break;
      default:
        break;
    }
  }

  void displayChangeNotification(uint32_t /*display*/, uint32_t flags) {
    // clang-format off
    static constexpr std::pair<uint32_t, const char*> kKnown[] = {
        {kDisplayBeginConfiguration, "DEVLINK: kCGDisplayBeginConfigurationFlag set"},
        {kDisplayMoved,              "DEVLINK: kCGDisplayMovedFlag set"},
        {kDisplaySetMain,            "DEVLINK: kCGDisplaySetMainFlag set"},
        {kDisplaySetMode,            "DEVLINK: kCGDisplaySetModeFlag set"},
        {kDisplayAdd,                "DEVLINK: kCGDisplayAddFlag set"},
        {kDisplayRemove,             "DEVLINK: kCGDisplayRemoveFlag set"},
        {kDisplayEnabled,            "DEVLINK: kCGDisplayEnabledFlag set"},
        {kDisplayDisabled,           "DEVLINK: kCGDisplayDisabledFlag set"},
        {kDisplayMirror,             "DEVLINK: kCGDisplayMirrorFlag set"},
        {kDisplayUnMirror,           "DEVLINK: kCGDisplayUnMirrorFlag set"},
    };
    // clang-format on
    for (const auto& [flag, line] : kKnown) {
      if (flags == flag) {
        consoleLine(line);
        return;
      }
    }
    consoleText(format("DEVLINK: Unknown flag set %08lx\n", static_cast<unsigned long>(flags)));
    if (live()) sendJNIDisplayReconfigurationEvent();
  }

  // After the loop, on this thread: no callback of ours runs any more while things are released.
  void release() {
    if (hotplugRegistered_) {
      libusb_hotplug_deregister_callback(ctx_.get(), hotplugHandle_);
      hotplugRegistered_ = false;
      forgetToken();
    }
    for (auto& [device, record] : records_) libusb_unref_device(device);
    records_.clear();
    if (power_ && power_->stop())
      consoleLine("DEVLINK: Deregistration of System Power Events Notfication Successful!");
    power_.reset();
    if (display_) display_->stop();
    display_.reset();
  }

  void forgetToken() {
    std::lock_guard lock(targetsMutex);
    hotplugTargets.erase(token_);
  }

  static int LIBUSB_CALL hotplugCallback(libusb_context*, libusb_device* device,
                                         libusb_hotplug_event event, void* token) {
    std::shared_ptr<Notifier> target;
    {
      std::lock_guard lock(targetsMutex);
      auto it = hotplugTargets.find(reinterpret_cast<uintptr_t>(token));
      if (it != hotplugTargets.end()) target = it->second.lock();
    }
    if (target) target->hotplugEvent(device, event);
    return 0;  // stay registered
  }

  UsbContext ctx_;
  std::thread::id threadId_;  // set by the thread before it registers anything
  std::unique_ptr<PowerSource> power_;
  std::unique_ptr<DisplaySource> display_;

  std::mutex queueMutex_;
  std::condition_variable wakeCv_;
  std::deque<Event> queue_;
  bool stopping_ = false;
  int wakeFlag_ = 0;  // libusb reads it as its completion flag; ours are atomic accesses

  // The notification thread's own.
  std::atomic<bool> hotplugRegistered_{false};
  std::atomic<bool> enumerating_{false};
  std::vector<libusb_device*> attached_;
  libusb_hotplug_callback_handle hotplugHandle_ = 0;
  uintptr_t token_ = 0;
  std::map<libusb_device*, HotplugDeviceRecord> records_;
};

std::mutex subscriptionMutex;
std::shared_ptr<Notifier> subscription;  // under subscriptionMutex

}  // namespace

void setEventSourceFactories(PowerSourceFactory power, DisplaySourceFactory display) {
  std::lock_guard lock(subscriptionMutex);
  powerFactory = power;
  displayFactory = display;
}

void subscribeUSBChangeEvents(JNIEnv* env) {
  openlog("libdevlink", LOG_PID | LOG_PERROR, LOG_USER);
  std::lock_guard lock(subscriptionMutex);
  if (javaVM() != nullptr) return;
  JavaVM* vm = nullptr;
  if (env->GetJavaVM(&vm) != JNI_OK || vm == nullptr) return;
  setJavaVM(vm);
  consoleText(format("DEVLINK: Native Java subscribeUSBChangeEvents(): JavaVM* = %s\n",
                     decimalAddress(vm).c_str()));
  consoleText(format("DEVLINK: Native Java subscribeUSBChangeEvents(): JNIEnv = %s\n",
                     decimalAddress(env).c_str()));
  // The library-wide context: held from here to unsubscribe, and by every open device.
  auto notifier = std::make_shared<Notifier>(acquireLibraryContext());
  try {
    notifier->start(powerFactory ? powerFactory() : makeLogindPowerSource(),
                    displayFactory ? displayFactory() : makeXrandrDisplaySource());
  } catch (const std::system_error&) {
    setJavaVM(nullptr);  // no thread: as if never subscribed, and no exception into Java
    return;
  }
  subscription = std::move(notifier);
}

void unsubscribeUSBChangeEvents() {
  consoleLine("DEVLINK: Native Java unsubscribeUSBChangeEvents(): Cleaning up.");
  std::shared_ptr<Notifier> notifier;
  {
    std::lock_guard lock(subscriptionMutex);
    setJavaVM(nullptr);  // from now on no event reaches Java
    notifier = std::move(subscription);
  }
  // The thread finishes the Java call it may be making, then releases what it holds.
  if (notifier) notifier->stop();
  closelog();
}

}  // namespace devlink
