#pragma once
#include <poll.h>

#include <functional>
#include <map>
#include <vector>

#include "gui/clock.h"

namespace gui {

// One thread's loop: the calls scheduled on its clock and the file descriptors it watches.
// run_until() may nest (a modal window runs a loop inside a handler); quit() unwinds every level.
class EventLoop {
 public:
  using WatchId = uint64_t;

  explicit EventLoop(Clock& clock) : clock_(clock) {}
  Clock& clock() { return clock_; }

  // on_readable runs on the loop whenever fd can be read (or has hung up) until unwatch().
  WatchId watch(int fd, std::function<void()> on_readable);
  // on_writable runs whenever fd can take more (or has failed) until unwatch(). A desktop
  // toolkit's waiter is told only of the descriptors to read: a loop with a waiter serves these
  // after its wait.
  WatchId watch_writable(int fd, std::function<void()> on_writable);
  void unwatch(WatchId id);

  // One turn: runs the due calls, then waits at most max_wait ms (never on a clock that does not
  // wait for real) for a watched descriptor and serves the ready ones. False once quit() was asked.
  bool turn(Millis max_wait);
  // Serves the watched descriptors that are ready now, without waiting and without the waiter: for
  // a desktop toolkit that noticed one while it ran a loop of its own. Answers whether it served
  // any.
  bool serve_ready();
  // Turns until done() answers true or quit() is asked. On a test clock it returns as soon as
  // nothing is due and no descriptor is ready, so a test never hangs on it.
  void run_until(const std::function<bool()>& done);
  void run() {
    run_until([] { return false; });
  }

  // A desktop toolkit's own wait: when set, a turn hands it the time it may wait (0 when work is
  // due) and the watched descriptors instead of blocking in poll(); the toolkit serves its own
  // events meanwhile, returns early when one of the descriptors becomes readable, and answers
  // whether it served anything. The descriptors are then served as usual.
  using Waiter = std::function<bool(Millis max_wait, const std::vector<int>& fds)>;
  void set_waiter(Waiter waiter) { waiter_ = std::move(waiter); }

  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }

 private:
  struct Watch {
    int fd;
    short events;  // POLLIN or POLLOUT
    std::function<void()> handler;
  };
  void polled(std::vector<pollfd>& fds, std::vector<WatchId>& ids) const;
  bool serve_descriptors(Millis wait);
  bool serve_polled(std::vector<pollfd>& fds, const std::vector<WatchId>& ids);

  Clock& clock_;
  std::map<WatchId, Watch> watches_;
  WatchId next_watch_ = 1;
  bool quitting_ = false;
  Waiter waiter_;
};

}  // namespace gui
