// The real power and display sources against real peers: a private D-Bus daemon with a stand-in
// logind of ours on it, and a private Xvfb whose RandR configuration the test changes.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "devlink/event_sources.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

// A child process started with its standard output on a pipe; killed and reaped at the end.
class Child {
 public:
  explicit Child(std::vector<std::string> argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    out_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  // The first line the child writes (it announces itself when ready).
  std::string firstLine() {
    std::string line;
    char c;
    pollfd p{out_, POLLIN, 0};
    while (pid_ > 0 && poll(&p, 1, 20000) > 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

template <typename T>
class Mailbox {
 public:
  void put(T value) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(value));
    cv_.notify_all();
  }
  // Waits for the next item (for another thread, not for a time).
  std::optional<T> take() {
    std::unique_lock lock(mutex_);
    if (!cv_.wait_for(lock, std::chrono::seconds(20), [&] { return !items_.empty(); })) return {};
    T value = std::move(items_.front());
    items_.pop_front();
    return value;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<T> items_;
};

// Owns org.freedesktop.login1 on the bus: answers Inhibit with a pipe whose far end tells whether
// the inhibitor is still held, and emits PrepareForSleep when asked.
class StandInLogind {
 public:
  explicit StandInLogind(const std::string& address) {
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    sd_bus_negotiate_fds(bus_, 1);
    ok_ = sd_bus_start(bus_) >= 0 &&
          sd_bus_add_object_vtable(bus_, nullptr, "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", kVtable, this) >= 0 &&
          sd_bus_request_name(bus_, "org.freedesktop.login1", 0) >= 0;
    thread_ = std::thread([this] { run(); });
  }
  ~StandInLogind() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
    thread_.join();
    sd_bus_flush_close_unref(bus_);
    close(stopFd_);
    for (int fd : held_) close(fd);
  }
  bool ok() const { return ok_; }

  void emitPrepareForSleep(bool sleeping) {
    {
      std::lock_guard lock(mutex_);
      pending_.push_back(sleeping);
    }
    uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
  }
  // The arguments of each Inhibit call, as they come.
  Mailbox<std::string> inhibits;
  // Whether the inhibitor of call `n` (from 0) is still held.
  bool held(size_t n) {
    std::lock_guard lock(mutex_);
    pollfd p{held_.at(n), POLLIN, 0};
    return poll(&p, 1, 0) == 0;
  }

 private:
  static int onInhibit(sd_bus_message* m, void* self, sd_bus_error*) {
    auto* logind = static_cast<StandInLogind*>(self);
    const char *what, *who, *why, *mode;
    if (sd_bus_message_read(m, "ssss", &what, &who, &why, &mode) < 0) return -EINVAL;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -errno;
    int rc = sd_bus_reply_method_return(m, "h", fds[1]);  // the message carries a copy
    close(fds[1]);
    {
      std::lock_guard lock(logind->mutex_);
      logind->held_.push_back(fds[0]);
    }
    logind->inhibits.put(std::string(what) + "|" + who + "|" + mode);
    return rc;
  }
  static constexpr sd_bus_vtable kVtable[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Inhibit", "ssss", "h", &StandInLogind::onInhibit, 0),
      SD_BUS_SIGNAL("PrepareForSleep", "b", 0),
      SD_BUS_VTABLE_END,
  };

  void run() {
    for (;;) {
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
      std::deque<bool> emits;
      {
        std::lock_guard lock(mutex_);
        emits.swap(pending_);
      }
      for (bool sleeping : emits)
        sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                           "PrepareForSleep", "b", static_cast<int>(sleeping));
      sd_bus_flush(bus_);
      // Sending may have read a call (the Inhibit a wake brings) into the bus's queue: serve it
      // before waiting, or the socket stays quiet and the caller waits for ever.
      if (!emits.empty()) continue;
      pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0},
                       {stopFd_, POLLIN, 0}};
      poll(fds, 2, -1);
      if (fds[1].revents) {
        uint64_t n;
        (void)!read(stopFd_, &n, sizeof n);
        // A wake-up can be stale (its signal went out in the last turn): only a stop ends the loop.
        std::lock_guard lock(mutex_);
        if (stopping_ && pending_.empty()) return;
      }
    }
  }

  sd_bus* bus_ = nullptr;
  bool ok_ = false;
  int stopFd_ = -1;
  bool stopping_ = false;  // under mutex_
  std::thread thread_;
  std::mutex mutex_;
  std::deque<bool> pending_;
  std::vector<int> held_;
};

struct PowerEvent {
  uint32_t type;
  long argument;
};

class PowerSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string address = "unix:path=" + (dir.path() / "bus").string();
    daemon = std::make_unique<Child>(std::vector<std::string>{
        "dbus-daemon", "--session", "--nofork", "--print-address", "--address=" + address});
    ASSERT_FALSE(daemon->firstLine().empty());
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    logind = std::make_unique<StandInLogind>(address);
    ASSERT_TRUE(logind->ok());
  }
  void TearDown() override { unsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }

  testing_support::TempDir dir;
  std::unique_ptr<Child> daemon;
  std::unique_ptr<StandInLogind> logind;
  Mailbox<PowerEvent> events;
};

TEST_F(PowerSourceTest, SleepIsHeldBackUntilAllowedAndWakeHoldsTheNextOne) {
  auto source = devlink::makeLogindPowerSource();
  ASSERT_TRUE(source->start([&](uint32_t type, long argument) { events.put({type, argument}); }));
  EXPECT_EQ(logind->inhibits.take(), "sleep|libdevlink|delay");
  EXPECT_TRUE(logind->held(0));

  logind->emitPrepareForSleep(true);
  auto sleeping = events.take();
  ASSERT_TRUE(sleeping);
  EXPECT_EQ(sleeping->type, devlink::kIOMessageSystemWillSleep);
  EXPECT_TRUE(logind->held(0));  // until the device manager has heard
  source->allowPowerChange(sleeping->argument);
  EXPECT_FALSE(logind->held(0));

  logind->emitPrepareForSleep(false);
  auto woken = events.take();
  ASSERT_TRUE(woken);
  EXPECT_EQ(woken->type, devlink::kIOMessageSystemHasPoweredOn);
  EXPECT_NE(woken->argument, sleeping->argument);
  EXPECT_EQ(logind->inhibits.take(), "sleep|libdevlink|delay");
  EXPECT_TRUE(logind->held(1));

  EXPECT_TRUE(source->stop());
  // Nothing held back once unsubscribed. The bus daemon may still hold its copy of the
  // inhibitor for a moment after ours is closed, as logind would see it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (logind->held(1) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_FALSE(logind->held(1));
}

TEST(PowerSourceWithoutBus, NoSystemBusMeansNoPowerEvents) {
  setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
  auto source = devlink::makeLogindPowerSource();
  EXPECT_FALSE(source->start([](uint32_t, long) {}));
  EXPECT_FALSE(source->stop());
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

// Gives the first output a new mode, as `xrandr --newmode/--addmode/--output` does.
bool changeMode(const std::string& display) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
  bool ok = false;
  if (!xcb_connection_has_error(c)) {
    free(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 2), nullptr));
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto* res = xcb_randr_get_screen_resources_reply(
        c, xcb_randr_get_screen_resources(c, screen->root), nullptr);
    if (res && res->num_crtcs > 0 && res->num_outputs > 0) {
      xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_crtcs(res)[0];
      xcb_randr_output_t output = xcb_randr_get_screen_resources_outputs(res)[0];
      const char name[] = "800x600devlink";
      xcb_randr_mode_info_t info{};
      info.width = 800;
      info.height = 600;
      info.dot_clock = 40000000;
      info.hsync_start = 840;
      info.hsync_end = 968;
      info.htotal = 1056;
      info.vsync_start = 601;
      info.vsync_end = 605;
      info.vtotal = 628;
      info.name_len = sizeof name - 1;
      auto* mode = xcb_randr_create_mode_reply(
          c, xcb_randr_create_mode(c, screen->root, info, info.name_len, name), nullptr);
      if (mode) {
        free(xcb_request_check(c, xcb_randr_add_output_mode_checked(c, output, mode->mode)));
        auto* set = xcb_randr_set_crtc_config_reply(
            c,
            xcb_randr_set_crtc_config(c, crtc, XCB_CURRENT_TIME, res->config_timestamp, 0, 0,
                                      mode->mode, XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
            nullptr);
        ok = set && set->status == XCB_RANDR_SET_CONFIG_SUCCESS;
        free(set);
        free(mode);
      }
    }
    free(res);
  }
  xcb_disconnect(c);
  return ok;
}

struct DisplayEvent {
  uint32_t display;
  uint32_t flags;
};

TEST(DisplaySource, ScreenChangesOfTheXServerAreReported) {
  Child xvfb({"Xvfb", "-displayfd", "1", "-nolisten", "tcp"});
  const std::string display = ":" + xvfb.firstLine();
  ASSERT_NE(display, ":");
  setenv("DISPLAY", display.c_str(), 1);
  Mailbox<DisplayEvent> events;
  auto source = devlink::makeXrandrDisplaySource();
  ASSERT_TRUE(source->start([&](uint32_t d, uint32_t flags) { events.put({d, flags}); }));
  ASSERT_TRUE(changeMode(display));
  auto changed = events.take();
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->display, 0u);
  // Not one single known flag: the device manager hears of it.
  EXPECT_EQ(changed->flags, devlink::kDisplaySetMode | devlink::kDisplayDesktopShapeChanged);
  source->stop();
  unsetenv("DISPLAY");
}

TEST(DisplaySource, NoServerMeansNoEvents) {
  unsetenv("DISPLAY");
  EXPECT_FALSE(devlink::makeXrandrDisplaySource()->start([](uint32_t, uint32_t) {}));
  setenv("DISPLAY", ":9999", 1);  // nobody there
  EXPECT_FALSE(devlink::makeXrandrDisplaySource()->start([](uint32_t, uint32_t) {}));
  unsetenv("DISPLAY");
}

}  // namespace
