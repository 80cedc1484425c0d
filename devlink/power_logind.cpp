// System sleep and wake from systemd-logind: its PrepareForSleep signal on the system bus, with a
// delay inhibitor that holds sleep back until the device manager has been told.
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "devlink/event_sources.h"

namespace devlink {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";

// A private thread owns the bus connection once it runs: it dispatches the signal and calls the
// handler there, while allowPowerChange() may come from another thread and touches only the
// inhibitor descriptor, under its mutex. Calling stop() from within the handler would make the
// thread join itself.
class LogindPowerSource : public PowerSource {
 public:
  ~LogindPowerSource() override { stop(); }

  bool start(Handler handler) override {
    if (sd_bus_open_system(&bus_) < 0) {
      bus_ = nullptr;
      return false;
    }
    if (sd_bus_match_signal(bus_, &slot_, kLogind, kLogindPath, kManager, "PrepareForSleep",
                            &LogindPowerSource::onPrepareForSleep, this) < 0) {
      release();
      return false;
    }
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
      release();
      return false;
    }
    // Set before the thread exists, because the thread reads it without a lock. The inhibitor is
    // likewise taken first, while no other thread uses the bus.
    handler_ = std::move(handler);
    takeInhibitor();
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      release();
      return false;
    }
    return true;
  }

  // Closing the descriptor gives up the delay lock. The argument is ignored, and a repeated call
  // finds -1 and does nothing.
  void allowPowerChange(long) override {
    std::lock_guard lock(inhibitMutex_);
    if (inhibitFd_ >= 0) close(inhibitFd_);
    inhibitFd_ = -1;
  }

  bool stop() override {
    if (!thread_.joinable()) {
      release();
      return false;
    }
    // The eventfd becomes readable and ends the poll in run(). The join must precede release(),
    // which frees the bus that thread uses.
    uint64_t one = 1;
    (void)!write(stopFd_, &one, sizeof one);
    thread_.join();
    release();
    return true;
  }

 private:
  static int onPrepareForSleep(sd_bus_message* message, void* self, sd_bus_error*) {
    auto* source = static_cast<LogindPowerSource*>(self);
    int sleeping = 0;
    // The boolean is true before sleep and false after waking.
    if (sd_bus_message_read(message, "b", &sleeping) < 0) return 0;
    const long argument = ++source->nextArgument_;
    if (sleeping) {
      source->handler_(kIOMessageSystemWillSleep, argument);
    } else {
      source->takeInhibitor();  // hold the next sleep back too
      source->handler_(kIOMessageSystemHasPoweredOn, argument);
    }
    return 0;
  }

  // Without the inhibitor (not permitted, logind absent) sleep is simply not held back.
  void takeInhibitor() {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    int fd = -1;
    // The descriptor read from the reply is only borrowed, so it is duplicated before the unref
    // closes the original.
    if (sd_bus_call_method(bus_, kLogind, kLogindPath, kManager, "Inhibit", &error, &reply, "ssss",
                           "sleep", "libdevlink", "The device manager prepares its devices",
                           "delay") >= 0 &&
        sd_bus_message_read(reply, "h", &fd) >= 0)
      fd = fcntl(fd, F_DUPFD_CLOEXEC, 3);  // the reply owns the one it carries
    else
      fd = -1;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    std::lock_guard lock(inhibitMutex_);
    if (inhibitFd_ >= 0) close(inhibitFd_);
    inhibitFd_ = fd;
  }

  void run() {
    for (;;) {
      int r = sd_bus_process(bus_, nullptr);
      if (r < 0) return;
      // Messages already read into the bus queue would not wake poll, so processing repeats until
      // nothing is left.
      if (r > 0) continue;
      uint64_t until = 0;
      int timeoutMs = -1;
      if (sd_bus_get_timeout(bus_, &until) >= 0 && until != UINT64_MAX) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
        // The bus gives an absolute monotonic time in microseconds, poll wants relative
        // milliseconds. Rounding up avoids waking too early: 1500 us left gives 2 ms, and a time
        // already past gives 0.
        timeoutMs = until > nowUs ? static_cast<int>((until - nowUs + 999) / 1000) : 0;
      }
      pollfd fds[2] = {{sd_bus_get_fd(bus_), static_cast<short>(sd_bus_get_events(bus_)), 0},
                       {stopFd_, POLLIN, 0}};
      if (poll(fds, 2, timeoutMs) < 0 && errno != EINTR) return;
      if (fds[1].revents) return;
    }
  }

  // Each member is reset as it is freed, so this may run after a partial start and again from the
  // destructor.
  void release() {
    slot_ = sd_bus_slot_unref(slot_);
    if (bus_) bus_ = sd_bus_flush_close_unref(bus_);
    if (stopFd_ >= 0) close(stopFd_);
    stopFd_ = -1;
    allowPowerChange(0);
  }

  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  int stopFd_ = -1;
  std::thread thread_;
  Handler handler_;
  long nextArgument_ = 0;  // the source thread's
  std::mutex inhibitMutex_;
  int inhibitFd_ = -1;
};

}  // namespace

std::unique_ptr<PowerSource> makeLogindPowerSource() {
  return std::make_unique<LogindPowerSource>();
}

}  // namespace devlink
