/*
 * Each turn runs the due clock calls, then serves ready descriptors, until the loop quits or
 * run_until's condition holds. Polling uses a snapshot of the watches with their ids alongside, so
 * handlers may add or remove watches while others are being served. A waiter, when set, does the
 * blocking in place of poll.
 */
#include "gui/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace gui {

EventLoop::WatchId EventLoop::watch(int fd, std::function<void()> on_readable) {
  WatchId id = next_watch_++;
  watches_.emplace(id, Watch{fd, POLLIN, std::move(on_readable)});
  return id;
}

EventLoop::WatchId EventLoop::watch_writable(int fd, std::function<void()> on_writable) {
  WatchId id = next_watch_++;
  watches_.emplace(id, Watch{fd, POLLOUT, std::move(on_writable)});
  return id;
}

void EventLoop::unwatch(WatchId id) {
  watches_.erase(id);
}

void EventLoop::polled(std::vector<pollfd>& fds, std::vector<WatchId>& ids) const {
  for (auto& [id, w] : watches_) {
    fds.push_back(pollfd{w.fd, w.events, 0});
    ids.push_back(id);
  }
}

bool EventLoop::serve_descriptors(Millis wait) {
  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  polled(fds, ids);
  int timeout = static_cast<int>(std::clamp<Millis>(wait, 0, 60'000));
  bool waited = false;
  if (waiter_) {
    std::vector<int> watched;
    for (auto& f : fds) {
      // The waiter is told only of descriptors watched for reading; the poll after it checks the
      // writable ones too.
      if (f.events == POLLIN) watched.push_back(f.fd);
    }
    waited = waiter_(timeout, watched);
    if (quitting_ || fds.empty()) return waited;
    timeout = 0;  // the waiter did the waiting; only serve what is ready now
  }
  if (fds.empty()) {
    if (timeout > 0) clock_.sleep(timeout);
    return false;
  }
  // A timeout or a failed poll counts as nothing served.
  if (poll(fds.data(), fds.size(), timeout) <= 0) return waited;
  return serve_polled(fds, ids) || waited;
}

bool EventLoop::serve_polled(std::vector<pollfd>& fds, const std::vector<WatchId>& ids) {
  bool served = false;
  for (size_t i = 0; i < fds.size() && !quitting_; ++i) {
    // poll reports hang-ups and errors unasked, and these run the handler too, so it can notice a
    // closed descriptor.
    if (!(fds[i].revents & (fds[i].events | POLLHUP | POLLERR))) continue;
    auto it = watches_.find(ids[i]);  // an earlier handler may have removed it
    if (it == watches_.end()) continue;
    // Runs a copy, since a handler that removes its own watch would otherwise destroy itself while
    // running.
    auto handler = it->second.handler;
    handler();
    served = true;
  }
  return served;
}

bool EventLoop::serve_ready() {
  if (quitting_ || watches_.empty()) return false;
  std::vector<pollfd> fds;
  std::vector<WatchId> ids;
  polled(fds, ids);
  if (poll(fds.data(), fds.size(), 0) <= 0) return false;
  return serve_polled(fds, ids);
}

bool EventLoop::turn(Millis max_wait) {
  if (quitting_) return false;
  bool busy = clock_.run_due() > 0;
  if (quitting_) return false;
  Millis wait = 0;
  if (clock_.waits_for_real() && !busy) {
    wait = max_wait;
    // With max_wait at 60000 and a call due in 250 ms, the wait is 250; an overdue call makes it
    // 0.
    if (auto due = clock_.next_due())
      wait = std::min(wait, std::max<Millis>(*due - clock_.now(), 0));
  }
  busy = serve_descriptors(wait) || busy;
  // On a clock that doesn't really wait, an idle turn answers false, which ends run_until instead
  // of letting it spin.
  return !quitting_ && (busy || clock_.waits_for_real());
}

void EventLoop::run_until(const std::function<bool()>& done) {
  while (!quitting_ && !done()) {
    if (!turn(60'000)) return;
  }
}

}  // namespace gui
