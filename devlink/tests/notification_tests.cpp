// Change events: USB hot-plug through real libusb on the emulated bus, power and display through
// sources the test triggers, calls into a stand-in Java VM that records them.
#include <gtest/gtest.h>

#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "devlink/USBDevice.h"
#include "devlink/console.h"
#include "devlink/java_callbacks.h"
#include "devlink/notifications.h"
#include "devlink/registry.h"
#include "devlink/sleeper.h"
#include "devlink/tests/fake_jvm.h"
#include "devlink/tests/fake_sources.h"
#include "devlink/tests/recording.h"
#include "devlink/tests/usb_emulator.h"
#include "devlink/usb_context.h"

using namespace devlink_test;
using namespace std::chrono_literals;

namespace {

// Polls pred on the calling thread until it holds or 20 seconds have gone. pred runs many times
// while the library's thread works, so it must have no side effects and read only what may be read
// concurrently. A timeout just returns false; the caller has to assert on it.
template <typename Pred>
bool eventually(Pred pred) {
  auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

const std::string kHotPlug = "handleUSBHotPlugEvent";
// In JNI notation: a String and an int go in, nothing comes back.
const std::string kHotPlugSignature = "(Ljava/lang/String;I)V";

// Event 1 stands for an arrival and 0 for a removal.
JavaCall hotPlug(const std::string& url, int event) {
  return {kHotPlug, kHotPlugSignature, url, event};
}
// Power calls carry no URL, so that field is empty. The tests expect 2 for "will sleep" and 3 for
// "powered on".
JavaCall power(int event) {
  return {"handleSystemPowerEvent", "(I)V", "", event};
}
// The Java method takes no arguments; -1 fills the event field, so it can't be mistaken for a
// hot-plug or power event.
JavaCall displayChanged() {
  return {"handleDisplayChangedEvent", "()V", "", -1};
}

DeviceSpec spec(int address, uint16_t vid, uint16_t pid = 0x0700) {
  DeviceSpec s;
  s.address = address;
  s.vid = vid;
  s.pid = pid;
  return s;
}

// Members are destroyed in reverse order, after the destructor's body. That body therefore waits
// for the library's thread to let go of the libusb context while the VM, the testbed and the log
// it uses still exist. Keep that wait if members are added or reordered.
class NotificationTest : public ::testing::Test {
 protected:
  NotificationTest() {
    // The fakes keep their state in statics, so it has to be cleared between tests.
    FakePowerSource::reset();
    devlink::setEventSourceFactories(&FakePowerSource::make, &FakeDisplaySource::make);
  }
  ~NotificationTest() override {
    log.release();  // a thread that a failed test left held goes on
    // Also reached by tests that have unsubscribed already; a second call does no more than log
    // its line.
    devlink::unsubscribeUSBChangeEvents();
    devlink::setEventSourceFactories(nullptr, nullptr);
    // A context that outlived this testbed would spoil the next one.
    EXPECT_TRUE(eventually([] { return !devlink::libraryContextAlive(); }));
  }

  // Subscribes and waits until every registration has been made.
  void subscribe() {
    devlink::subscribeUSBChangeEvents(jvm.env());
    ASSERT_TRUE(eventually([&] {
      // Display registration is the last of the three, after hot-plug and power, so its line
      // covers them all. A line left from an earlier subscription would end the wait at once:
      // clear the log before subscribing again. A failed ASSERT here returns from this helper
      // only, and the test itself goes on.
      return log.hasLine("DEVLINK: Register for Display Reconfiguration Events Successful!");
    }));
  }
  // Searches everything logged since the last clear, so a test handling several devices must clear
  // the log between them.
  bool readerStopped() const {
    return log.hasLine(
        "DEVLINK: readThreadLoop has stopped. No IN transactions will be processed.");
  }

  RecordingLog log;
  RecordingSleeper sleeper;
  UsbTestbed testbed;
  FakeJvm jvm;
};

TEST_F(NotificationTest, SubscribeReportsTheAttachedDevicesOfInterest) {
  // Every vendor of the hot-plug list (0x0403 is not one of discovery's), and one of none.
  const uint16_t vendors[] = {0x078C, 0x0483, 0x08CA, 0x172F, 0x5543, 0x0403};
  std::vector<std::string> expected;
  int address = 2;
  // The six listed vendors get addresses 2 to 7, and the outsider below gets 8.
  for (uint16_t vid : vendors) expected.push_back(testbed.add(spec(address++, vid)).url());
  testbed.add(spec(address++, 0x8086));
  subscribe();
  ASSERT_TRUE(jvm.waitForCalls(expected.size()));
  std::vector<std::string> reported;
  for (const JavaCall& call : jvm.calls()) {
    EXPECT_EQ(call, hotPlug(call.url, 1));
    reported.push_back(call.url);
  }
  // The order in which devices are enumerated isn't part of what is tested, so both lists are
  // sorted before they are compared.
  std::sort(expected.begin(), expected.end());
  std::sort(reported.begin(), reported.end());
  EXPECT_EQ(reported, expected);

  EXPECT_TRUE(log.hasLine("DEVLINK: Native Java subscribeUSBChangeEvents(): JavaVM* = " +
                          devlink::decimalAddress(jvm.vm())));
  EXPECT_TRUE(log.hasLine("DEVLINK: Native Java subscribeUSBChangeEvents(): JNIEnv = " +
                          devlink::decimalAddress(jvm.env())));
  EXPECT_TRUE(log.hasLine("DEVLINK: hotplugEventsThread(): Started."));
  EXPECT_TRUE(log.hasLine("DEVLINK: Register for Hotplug Events Successful!"));
  EXPECT_TRUE(log.hasLine("DEVLINK: Register for Power Events Successful!"));
  // One batch for what was there at subscribe.
  EXPECT_EQ(log.count("DEVLINK: deviceAppeared()"), 1);
  // The log prints ids in decimal: 32902 is 0x8086, the outsider, and 1027 is 0x0403. The outsider
  // is looked at, then left out of the six matches counted below.
  EXPECT_TRUE(log.hasLine("DEVLINK: deviceAppeared(): Found Vendor ID: 32902"));
  EXPECT_TRUE(log.hasLine("DEVLINK: deviceAppeared(): Found Vendor ID: 1027"));
  EXPECT_EQ(log.count("DEVLINK: deviceAppeared(): One of our device's was added/removed."), 6);
  EXPECT_TRUE(log.hasLine("DEVLINK: deviceURL (" + expected.front() + ")"));

  devlink::unsubscribeUSBChangeEvents();
  EXPECT_TRUE(log.hasLine("DEVLINK: Native Java unsubscribeUSBChangeEvents(): Cleaning up."));
  // The VM pointer is already cleared when unsubscribe returns, while the thread may still be
  // winding down.
  EXPECT_EQ(devlink::javaVM(), nullptr);
  // The thread releases what it holds on its own.
  EXPECT_TRUE(eventually([&] {
    return log.hasLine("DEVLINK: Deregistration of System Power Events Notfication Successful!");
  }));
  EXPECT_EQ(jvm.attached(), 0);
}

TEST_F(NotificationTest, ArrivalAndRemovalOfDevicesOfInterestReachJava) {
  subscribe();
  // Plugged before the tablet on purpose: if it were reported, its call would come first and the
  // comparison of the calls would fail.
  testbed.plug(spec(5, 0x8086));  // no call for it
  EmulatedDevice& tablet = testbed.plug(spec(6, 0x08CA, 0x0010));
  ASSERT_TRUE(jvm.waitForCalls(1));
  testbed.unplug(tablet);
  ASSERT_TRUE(jvm.waitForCalls(2));
  // The device object outlives its unplugging, so its URL can still be read. The extra parentheses
  // keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(jvm.calls(), (std::vector{hotPlug(tablet.url(), 1), hotPlug(tablet.url(), 0)}));
  EXPECT_TRUE(log.hasLine("DEVLINK: deviceNotification(): messageType e0000010, arg 00000000"));
  EXPECT_TRUE(log.hasLine("DEVLINK: deviceNotification(): Device " + tablet.url() + " removed."));
  EXPECT_TRUE(
      log.hasLine("DEVLINK: deviceNotification(): Freeing data no longer needed for device."));
  // No open device matched: nobody's reader stopped, nobody waited.
  EXPECT_FALSE(log.hasText("DEVLINK: deviceNotification(): Found Device to remove "));
  EXPECT_TRUE(RecordingSleeper::recorded().empty());
}

// Each case opens a board, subscribes, unplugs it and checks three things: which wait was made,
// that Java was called after it, and that the device stays registered until the test takes it out.
TEST_F(NotificationTest, RemovalStopsTheReaderOfTheOpenDeviceBeforeJavaHears) {
  struct Case {
    uint16_t pid;
    std::chrono::milliseconds wait;
    bool reader;  // a loader in DFU mode is open without one, and waits all the same
  };
  int address = 2;
  for (const Case& c :
       {Case{0x040A, 5000ms, true}, Case{0xDF11, 5000ms, false}, Case{0x0700, 2000ms, true}}) {
    SCOPED_TRACE(c.pid);
    DeviceSpec s = spec(address++, 0x078C, c.pid);
    s.manufacturer = std::string("Maker ") + kDeviceIdentityMarker;
    EmulatedDevice& board = testbed.plug(s);
    std::shared_ptr<USBDevice> device = devlink::createUSBDevice();
    ASSERT_TRUE(device->open_Device("usb:" + board.url()));
    if (c.reader) {
      // A read must be in flight before the unplug, or there would be no running reader for the
      // removal to stop.
      ASSERT_TRUE(eventually([&] { return device->readInFlight(); }));
    }
    subscribe();
    ASSERT_TRUE(jvm.waitForCalls(1));
    size_t waitsWhenJavaHeard = 0;
    // Runs in the thread that calls into Java, at the moment of the call. It is set while no event
    // is under way, after the arrival has been counted.
    jvm.onCall = [&](const JavaCall& call) {
      if (call.event == 0) waitsWhenJavaHeard = RecordingSleeper::recorded().size();
    };
    testbed.unplug(board);
    ASSERT_TRUE(jvm.waitForCalls(2));
    EXPECT_EQ(jvm.calls().back(), hotPlug(board.url(), 0));
    if (c.reader) {
      EXPECT_TRUE(eventually([&] { return readerStopped(); }));
    }
    EXPECT_TRUE(log.hasLine("DEVLINK: deviceNotification(): Found Device to remove " +
                            devlink::decimalAddress(device.get()) + ".  Canceling Read Thread."));
    EXPECT_TRUE(log.hasLine("DEVLINK: Looking for deviceURL " + board.url()));
    // The device was opened as "usb:" plus the URL while the event carries the bare URL; the
    // lookup has to match them all the same.
    EXPECT_TRUE(log.hasLine("DEVLINK: Comparing with m_DeviceName usb:" + board.url()));
    // If the removal's wait is, say, the third on record, Java must have seen three when it was
    // called. Two would mean it heard before the wait.
    auto waits = RecordingSleeper::recorded();
    EXPECT_EQ(waits.back(), c.wait);
    EXPECT_EQ(waitsWhenJavaHeard, waits.size());            // Java heard after the wait
    EXPECT_EQ(devlink::getUSBDevice(board.url()), device);  // still open, until Java destroys it

    devlink::unsubscribeUSBChangeEvents();
    // The callback refers to a variable of this round of the loop, so it must be gone before the
    // round ends, and it is cleared only after unsubscribing.
    jvm.onCall = nullptr;
    // Taking the device out of the registry and retiring it plays the part of Java's destroy; the
    // reset then drops the test's own reference.
    devlink::takeUSBDevice(devlink::handleOf(device.get()))->retire();
    device.reset();
    // The next round waits for the same registration and reader lines, and stale ones would
    // satisfy it too early.
    log.clear();
    jvm.clearCalls();
  }
}

TEST_F(NotificationTest, RemovalInProgressAtUnsubscribeReachesNoJavaEvenAfterANewSubscribe) {
  EmulatedDevice& board = testbed.plug(spec(2, 0x078C));
  std::shared_ptr<USBDevice> device = devlink::createUSBDevice();
  ASSERT_TRUE(device->open_Device(board.url()));
  subscribe();
  ASSERT_TRUE(jvm.waitForCalls(1));
  // The removal's wait for the reader lasts until the test lets it end.
  static std::atomic<bool> waiting, go;
  // Statics keep their values if the test is repeated in one process, so both are set again here.
  waiting = go = false;
  // Holds the thread that handles the removal inside its wait, so that both the unsubscribe and
  // the new subscribe fall in the middle of that removal. The previous sleeper is kept to be put
  // back at the end.
  devlink::SleepFunction recording = devlink::setSleeper([](std::chrono::milliseconds) {
    waiting = true;
    while (!go) std::this_thread::yield();
  });
  testbed.unplug(board);
  ASSERT_TRUE(eventually([] { return waiting.load(); }));
  devlink::unsubscribeUSBChangeEvents();
  // Makes the waits below see only new lines: the second subscription's registrations and the
  // first thread's deregistration.
  log.clear();
  subscribe();  // the Java VM is captured again
  go = true;
  ASSERT_TRUE(eventually([&] {
    return log.hasLine("DEVLINK: Deregistration of System Power Events Notfication Successful!");
  }));
  // The one call is the arrival under the first subscription. The board was gone before the second
  // began, so a further call could only be the old removal reaching the newly captured VM.
  EXPECT_EQ(jvm.calls(), std::vector{hotPlug(board.url(), 1)});
  devlink::setSleeper(recording);
  devlink::takeUSBDevice(devlink::handleOf(device.get()))->retire();
}

TEST_F(NotificationTest, RemovalRacingADestroyIsSafe) {
  EmulatedDevice& board = testbed.plug(spec(2, 0x078C));
  std::shared_ptr<USBDevice> device = devlink::createUSBDevice();
  const jlong handle = devlink::handleOf(device.get());
  // From here the registry's reference keeps the device alive, as the lookup by handle on the next
  // line shows. The destroyer can thus take away the last one outside the library.
  device.reset();
  ASSERT_TRUE(devlink::findUSBDevice(handle)->open_Device(board.url()));
  subscribe();
  ASSERT_TRUE(jvm.waitForCalls(1));
  std::thread destroyer([&] {
    // As destroyNativeUsbInstance does, while the removal is being handled.
    if (auto d = devlink::takeUSBDevice(handle)) d->retire();
  });
  // Unplugging and destroying now overlap, and either may get to the device first. Java must hear
  // of the removal in both orders.
  testbed.unplug(board);
  destroyer.join();
  ASSERT_TRUE(jvm.waitForCalls(2));
  EXPECT_EQ(jvm.calls().back(), hotPlug(board.url(), 0));
  // Checked without waiting: the destroyer has been joined and the removal has been reported, so
  // whichever side stopped the reader is done.
  EXPECT_TRUE(readerStopped());
}

struct PowerCase {
  uint32_t type;
  const char* line;  // nullptr: none
  int javaEvent;     // -1: no call
  // True if the message's argument must turn up among the source's allowed arguments.
  bool allowed;
};

TEST_F(NotificationTest, PowerMessagesAreAnsweredAsTheirKindWants) {
  // clang-format off
  const PowerCase cases[] = {
      {0xE0000270, "DEVLINK: system can sleep",     -1, true},
      {0xE0000280, "DEVLINK: system will sleep",     2, true},
      {0xE0000300, "DEVLINK: system powered on",     3, false},
      {0xE0000310, "DEVLINK: system will restart",  -1, false},
      {0xE0000250, "DEVLINK: system will poweroff", -1, false},
      {0xE0000123, nullptr,                         -1, false},
  };
  // clang-format on
  subscribe();
  // A copy of the allowed list, taken while Java is being told of the coming sleep.
  std::vector<long> allowedBeforeJavaReturned;
  jvm.onCall = [&](const JavaCall& call) {
    if (call.event == 2) allowedBeforeJavaReturned = FakePowerSource::allowedArguments();
  };
  long argument = 100;
  std::vector<JavaCall> expectedCalls;
  std::vector<long> expectedAllowed;
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.type);
    // Each message gets its own argument, 101 to 106, so an answer can be traced to its message.
    // "Can sleep" is 101 and "will sleep" 102.
    ++argument;
    ASSERT_TRUE(FakePowerSource::trigger(c.type, argument));
    // Every message is announced; the last one's line shows the ones before were handled.
    ASSERT_TRUE(eventually([&] {
      return log.hasLine(devlink::format(
          "DEVLINK: powerNotification(): messageType %08x, arg %08lx", c.type, argument));
    }));
    if (c.javaEvent >= 0) expectedCalls.push_back(power(c.javaEvent));
    if (c.allowed) expectedAllowed.push_back(argument);
    if (c.line) {
      ASSERT_TRUE(eventually([&] { return log.hasLine(c.line); }));
    }
  }
  // 0x3 combines two flags, and such a combination does reach Java, so this event yields a call
  // that can be waited for.
  ASSERT_TRUE(FakeDisplaySource::trigger(0, 0x3));  // a marker: everything before is done
  ASSERT_TRUE(jvm.waitForCalls(expectedCalls.size() + 1));
  expectedCalls.push_back(displayChanged());
  EXPECT_EQ(jvm.calls(), expectedCalls);
  EXPECT_EQ(FakePowerSource::allowedArguments(), expectedAllowed);
  // Sleep is let go only after Java has heard of it.
  EXPECT_EQ(allowedBeforeJavaReturned, (std::vector<long>{101}));

  // The exact lines of one call into Java. Java hears of a call before the thread detaches and says
  // so: wait for every earlier call's last line, so none of them lands after the clear.
  ASSERT_TRUE(eventually([&] {
    size_t detached = 0;
    for (const auto& line : log.console())
      if (line.find("Detached JNIEnv") != std::string::npos) ++detached;
    return detached == expectedCalls.size();
  }));
  log.clear();
  // The three calls so far are will sleep, powered on and display changed, so the one this
  // triggers is the fourth.
  ASSERT_TRUE(FakePowerSource::trigger(0xE0000300, 7));
  ASSERT_TRUE(jvm.waitForCalls(expectedCalls.size() + 1));
  ASSERT_TRUE(
      eventually([&] { return log.hasLine("Native Java USB_Changed_Thread() Detached JNIEnv"); }));
  auto lines = log.console();
  // The checks below go by index. A line left over from an earlier call would shift them all,
  // which is why the count is asserted first.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "DEVLINK: sendJNIPowerEventNotification()() JavaVM* = " +
                          devlink::decimalAddress(jvm.vm()) + "\n");
  EXPECT_EQ(lines[3], "Native Java USB_Changed_Thread() Attached JNIEnv = " +
                          devlink::decimalAddress(jvm.env()) + "\n");
  // rfind with position 0 tests for a prefix. The value after it is a reference whose number can't
  // be foretold.
  EXPECT_EQ(lines[4].rfind("DEVLINK: sendJNIPowerEventNotification() jclass = ", 0), 0u);
  EXPECT_EQ(lines[5].rfind("DEVLINK: sendJNIPowerEventNotification() jmethodID = ", 0), 0u);
  EXPECT_EQ(jvm.attached(), 0);
}

TEST_F(NotificationTest, OnlyDisplayChangesOfNoSingleKnownFlagReachJava) {
  // clang-format off
  const std::pair<uint32_t, const char*> cases[] = {
      {0x1,   "DEVLINK: kCGDisplayBeginConfigurationFlag set"},
      {0x2,   "DEVLINK: kCGDisplayMovedFlag set"},
      {0x4,   "DEVLINK: kCGDisplaySetMainFlag set"},
      {0x8,   "DEVLINK: kCGDisplaySetModeFlag set"},
      {0x10,  "DEVLINK: kCGDisplayAddFlag set"},
      {0x20,  "DEVLINK: kCGDisplayRemoveFlag set"},
      {0x100, "DEVLINK: kCGDisplayEnabledFlag set"},
      {0x200, "DEVLINK: kCGDisplayDisabledFlag set"},
      {0x400, "DEVLINK: kCGDisplayMirrorFlag set"},
      {0x800, "DEVLINK: kCGDisplayUnMirrorFlag set"},
      {0x11,  "DEVLINK: Unknown flag set 00000011"},
      {0x0,   "DEVLINK: Unknown flag set 00000000"},
      {0x40,  "DEVLINK: Unknown flag set 00000040"},
  };
  // clang-format on
  subscribe();
  // Ten cases are a single known flag and are only logged. The other three reach Java: 0x11 is two
  // known flags at once, 0x0 has none, and 0x40 is not among the known ones.
  for (const auto& [flags, line] : cases) {
    ASSERT_TRUE(FakeDisplaySource::trigger(1, flags));
    ASSERT_TRUE(eventually([&] { return log.hasLine(line); })) << line;
  }
  ASSERT_TRUE(jvm.waitForCalls(3));
  EXPECT_EQ(jvm.calls(), (std::vector{displayChanged(), displayChanged(), displayChanged()}));
  // Java hears of the last call before the thread detaches and says so.
  EXPECT_TRUE(eventually(
      [&] { return log.count("Native Java USB_Changed_Thread() Detached JNIEnv") == 3; }));
}

TEST_F(NotificationTest, SecondSubscribeStartsNothingMore) {
  // Java threads subscribing at once, and again later.
  std::vector<std::thread> subscribers;
  // All four race to be the one that starts the thread; the losers must neither start another nor
  // log the JNIEnv line.
  for (int i = 0; i < 4; ++i)
    subscribers.emplace_back([&] { devlink::subscribeUSBChangeEvents(jvm.env()); });
  for (auto& t : subscribers) t.join();
  // A fifth subscribe, which also waits until the registrations of the one running thread are
  // complete, so the counts below are final.
  subscribe();
  devlink::unsubscribeUSBChangeEvents();
  EXPECT_EQ(log.count("DEVLINK: hotplugEventsThread(): Started."), 1);
  EXPECT_EQ(log.count("DEVLINK: Native Java subscribeUSBChangeEvents(): JNIEnv = " +
                      devlink::decimalAddress(jvm.env())),
            1);
  EXPECT_EQ(FakePowerSource::startCount(), 1);
}

TEST_F(NotificationTest, UnsubscribeWithoutSubscribeOnlySaysSo) {
  devlink::unsubscribeUSBChangeEvents();
  devlink::unsubscribeUSBChangeEvents();
  // The whole log is compared, so anything beyond the two lines, such as a thread starting, would
  // fail the test.
  EXPECT_EQ(log.console(),
            (std::vector<std::string>(
                2, "DEVLINK: Native Java unsubscribeUSBChangeEvents(): Cleaning up.\n")));
}

TEST_F(NotificationTest, UnsubscribeLeavesTheCallbackInProgressAndLaterEventsReachNoJava) {
  subscribe();
  // The callback waits for what the unsubscribing thread holds (a Java monitor, say).
  std::atomic<bool> inCallback{false}, release{false}, unsubscribed{false};
  jvm.onCall = [&](const JavaCall& call) {
    // Only the sleep call is held; calls made for the second subscription pass straight through.
    if (call.event != 2) return;
    inCallback = true;
    while (!release) std::this_thread::yield();
  };
  ASSERT_TRUE(FakePowerSource::trigger(0xE0000280, 1));
  ASSERT_TRUE(eventually([&] { return inCallback.load(); }));
  std::thread unsubscriber([&] {
    devlink::unsubscribeUSBChangeEvents();
    unsubscribed = true;
  });
  // If unsubscribe waited for the running callback, the two would wait for each other forever, as
  // release is set only later.
  EXPECT_TRUE(eventually([&] { return unsubscribed.load(); }));
  // Arrives after unsubscribe began: no call into Java.
  FakeDisplaySource::trigger(0, 0x11);
  EmulatedDevice& board = testbed.plug(spec(7, 0x078C));
  // A subscribe at once works while the old callback still runs.
  log.clear();
  subscribe();
  ASSERT_TRUE(jvm.waitForCalls(1));
  // The held call isn't listed yet: FakeJvm shows a call once onCall has returned, so the sleep
  // call ends up behind the arrival although it started first.
  EXPECT_EQ(jvm.calls(), std::vector{hotPlug(board.url(), 1)});
  release = true;
  unsubscriber.join();
  // The callback in progress finishes, and its sleep is let go after it.
  ASSERT_TRUE(jvm.waitForCalls(2));
  EXPECT_EQ(jvm.calls(), (std::vector{hotPlug(board.url(), 1), power(2)}));
  EXPECT_TRUE(
      eventually([] { return FakePowerSource::allowedArguments() == std::vector<long>{1}; }));
  EXPECT_TRUE(eventually([&] {
    return log.hasLine("DEVLINK: Deregistration of System Power Events Notfication Successful!");
  }));
  // The new subscription goes on.
  ASSERT_TRUE(FakePowerSource::trigger(0xE0000300, 2));
  ASSERT_TRUE(jvm.waitForCalls(3));
  EXPECT_EQ(jvm.calls().back(), power(3));
  EXPECT_TRUE(eventually([&] { return jvm.attached() == 0; }));
}

// Stops the library's thread at a chosen log line, unsubscribes, and lets it run on. Registrations
// reached after that point must log that they were entered but take no effect.
TEST_F(NotificationTest, OnceUnsubscribeHasBegunARegistrationIsOnlyEnteredNotMade) {
  EmulatedDevice& board = testbed.add(spec(2, 0x078C));
  struct Case {
    const char* heldAt;  // the line the thread is held at while unsubscribe begins
    bool hotplugMade;
  };
  const Case cases[] = {
      {"DEVLINK: hotplugEventsThread(): Started.", false},
      // Where the first arrivals' calls into Java may unsubscribe: before the power registration.
      {"DEVLINK: Register for Hotplug Events Successful!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heldAt);
    log.clear();
    // Must be set before subscribing, or the thread could be past the line already.
    log.holdAt(c.heldAt);
    // Called directly, because the fixture's subscribe waits for a display registration that never
    // comes here.
    devlink::subscribeUSBChangeEvents(jvm.env());
    ASSERT_TRUE(eventually([&] { return log.holding(); }));
    devlink::unsubscribeUSBChangeEvents();
    log.release();
    ASSERT_TRUE(eventually([] { return !devlink::libraryContextAlive(); }));  // the thread ended
    // Each registration says it was entered, as a started thread does; none is made afterwards.
    EXPECT_EQ(log.count("DEVLINK: hotplugEventsThread(): Started."), 1);
    EXPECT_EQ(log.count("DEVLINK: registerForPowerEvents(): Entered."), 1);
    EXPECT_EQ(log.count("DEVLINK: registerForDisplayReconfiguration(): Entered."), 1);
    // Held at the start, the thread makes no hot-plug registration and finds no devices. Held just
    // after it, the board already attached is still reported.
    EXPECT_EQ(log.hasLine("DEVLINK: Register for Hotplug Events Successful!"), c.hotplugMade);
    EXPECT_EQ(log.hasLine("DEVLINK: deviceAppeared()"), c.hotplugMade);
    EXPECT_FALSE(log.hasLine("DEVLINK: Register for Power Events Successful!"));
    EXPECT_FALSE(log.hasLine("DEVLINK: Register for Display Reconfiguration Events Successful!"));
    EXPECT_FALSE(log.hasLine("DEVLINK: root_port is NULL!"));
    EXPECT_FALSE(
        log.hasLine("DEVLINK: Deregistration of System Power Events Notfication Successful!"));
  }
  EXPECT_EQ(FakePowerSource::startCount(), 0);
  // Taken over both rounds: none from the first and the board's arrival from the second.
  EXPECT_EQ(jvm.calls(), std::vector{hotPlug(board.url(), 1)});
}

TEST_F(NotificationTest, JavaMayUnsubscribeAndSubscribeAgainFromItsCallback) {
  subscribe();
  jvm.onCall = [&](const JavaCall& call) {
    // This runs on the notification thread itself, so unsubscribe must not wait for that thread to
    // end.
    if (call.event == 2) devlink::unsubscribeUSBChangeEvents();
  };
  ASSERT_TRUE(FakePowerSource::trigger(0xE0000280, 1));
  ASSERT_TRUE(jvm.waitForCalls(1));
  ASSERT_TRUE(eventually([&] {
    return log.hasLine("DEVLINK: Deregistration of System Power Events Notfication Successful!");
  }));
  // With the old thread finished, nothing reads onCall while it is replaced, and the board added
  // below can only be found by the new subscription.
  ASSERT_TRUE(eventually([] { return !devlink::libraryContextAlive(); }));
  jvm.onCall = nullptr;
  log.clear();
  EmulatedDevice& board = testbed.add(spec(2, 0x078C));
  subscribe();
  ASSERT_TRUE(jvm.waitForCalls(2));
  EXPECT_EQ(jvm.calls().back(), hotPlug(board.url(), 1));
}

TEST_F(NotificationTest, MissingClassOrMethodSkipsTheCallAndDetaches) {
  subscribe();
  for (bool classMissing : {true, false}) {
    SCOPED_TRACE(classMissing);
    // The first round lacks both the class and the methods, the second has the class but not the
    // methods.
    jvm.hasClass = !classMissing;
    jvm.hasMethods = false;
    log.clear();
    ASSERT_TRUE(FakePowerSource::trigger(0xE0000300, 1));
    ASSERT_TRUE(eventually(
        [&] { return log.hasLine("Native Java USB_Changed_Thread() Detached JNIEnv"); }));
    // The jclass line is missing even when the class was found, so it is logged only once the
    // method has been found too.
    EXPECT_FALSE(log.hasText("DEVLINK: sendJNIPowerEventNotification() jclass = "));
    EXPECT_EQ(jvm.attached(), 0);
  }
  jvm.hasClass = jvm.hasMethods = true;
  ASSERT_TRUE(FakePowerSource::trigger(0xE0000300, 2));  // the thread goes on as before
  ASSERT_TRUE(jvm.waitForCalls(1));
  EXPECT_EQ(jvm.calls(), std::vector{power(3)});
}

TEST_F(NotificationTest, NoPowerManagementMeansNoPowerEventsAndNothingElseLost) {
  // Has to come after the fixture's reset and before subscribing, which is when the source is
  // started.
  FakePowerSource::failToStart = true;
  EmulatedDevice& board = testbed.add(spec(2, 0x078C));
  subscribe();
  EXPECT_TRUE(log.hasLine("DEVLINK: root_port is NULL!"));
  EXPECT_FALSE(log.hasLine("DEVLINK: Register for Power Events Successful!"));
  // No power source is running, so the trigger reports that nothing took the message.
  EXPECT_FALSE(FakePowerSource::trigger(0xE0000280, 1));
  ASSERT_TRUE(jvm.waitForCalls(1));
  EXPECT_EQ(jvm.calls(), std::vector{hotPlug(board.url(), 1)});
  devlink::unsubscribeUSBChangeEvents();
  ASSERT_TRUE(eventually([] { return !devlink::libraryContextAlive(); }));  // all released
  EXPECT_FALSE(
      log.hasLine("DEVLINK: Deregistration of System Power Events Notfication Successful!"));
}

TEST_F(NotificationTest, SubscribeUnsubscribeCyclesLeaveNothingBehind) {
  EmulatedDevice& board = testbed.add(spec(2, 0x078C));
  for (int i = 0; i < 10; ++i) {
    // Doesn't wait for the registrations, so the unsubscribe can meet the thread at any stage of
    // starting up.
    devlink::subscribeUSBChangeEvents(jvm.env());
    // Whether the trigger was taken is ignored, as the power source may not have been started yet.
    if (i % 2) FakePowerSource::trigger(0xE0000300, i);  // sometimes events still queued
    devlink::unsubscribeUSBChangeEvents();
    EXPECT_EQ(devlink::javaVM(), nullptr);
  }
  ASSERT_TRUE(eventually([] { return !devlink::libraryContextAlive(); }));
  EXPECT_EQ(jvm.attached(), 0);
  // How many calls get through depends on timing; what is fixed is that each is the board's
  // arrival or a power-on.
  for (const JavaCall& call : jvm.calls())
    EXPECT_TRUE(call == hotPlug(board.url(), 1) || call == power(3));
}

TEST_F(NotificationTest, TheContextIsGoneOnlyOnceItsExitHasReturned) {
  // After unsubscribe the notification thread lets the context go on its own; whoever waits for
  // it to be gone (before the next testbed, say) must find libusb done with it. libusb's debug
  // lines show its exit running.
  static std::atomic<bool> exitLogged;
  // Counts libusb lines that appear while the library already reports its context as gone.
  static std::atomic<int> linesWhileGone;
  exitLogged = false;
  linesWhileGone = 0;
  // The destructor takes the callback out again on every way out of the test, a failed ASSERT
  // included.
  struct GlobalLog {
    GlobalLog() {
      // libusb takes a plain function pointer, so the lambda can't capture and works through the
      // two statics.
      libusb_set_log_cb(
          nullptr,
          [](libusb_context*, libusb_log_level, const char* line) {
            if (std::strstr(line, "[libusb_exit]")) exitLogged = true;
            if (!devlink::libraryContextAlive()) ++linesWhileGone;
          },
          LIBUSB_LOG_CB_GLOBAL);
    }
    ~GlobalLog() { libusb_set_log_cb(nullptr, nullptr, LIBUSB_LOG_CB_GLOBAL); }
  } globalLog;
  subscribe();
  // The acquired reference is a temporary that ends with this statement, so the test doesn't keep
  // the context alive itself.
  libusb_set_option(devlink::acquireLibraryContext().get(), LIBUSB_OPTION_LOG_LEVEL,
                    LIBUSB_LOG_LEVEL_DEBUG);
  devlink::unsubscribeUSBChangeEvents();
  ASSERT_TRUE(eventually([] { return !devlink::libraryContextAlive(); }));
  // Shows that debug lines of the exit did arrive; without them the zero below would prove
  // nothing.
  EXPECT_TRUE(exitLogged);
  EXPECT_EQ(linesWhileGone, 0);
}

}  // namespace
