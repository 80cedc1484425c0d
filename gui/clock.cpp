/*
 * Keeps one-shot callbacks ordered by due time, then by id. Two maps must change together: calls_
 * holds the order, and due_of_ finds the key for an id. Both run_due and advance run calls through
 * run_first_due.
 */
#include "gui/clock.h"

#include <chrono>
#include <thread>

namespace gui {

Clock::CallId Clock::call_at(Millis due, std::function<void()> fn) {
  CallId id = next_id_++;
  calls_.emplace(Key{due, id}, std::move(fn));
  due_of_.emplace(id, due);
  return id;
}

void Clock::cancel(CallId id) {
  auto it = due_of_.find(id);
  if (it == due_of_.end()) return;
  calls_.erase(Key{it->second, id});
  due_of_.erase(it);
}

bool Clock::pending(CallId id) const {
  return due_of_.count(id) != 0;
}

std::optional<Millis> Clock::next_due() const {
  if (calls_.empty()) return std::nullopt;
  return calls_.begin()->first.due;
}

bool Clock::run_first_due(Millis limit) {
  if (calls_.empty() || calls_.begin()->first.due > limit) return false;
  // The call leaves both maps before it runs, so its id is no longer pending and its callback can
  // schedule or cancel freely.
  auto node = calls_.extract(calls_.begin());
  due_of_.erase(node.key().id);
  node.mapped()();  // may schedule or cancel other calls
  return true;
}

int Clock::run_due() {
  int ran = 0;
  while (run_first_due(now())) ++ran;
  return ran;
}

Millis SteadyClock::now() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleep(Millis ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void ManualClock::sleep(Millis ms) {
  sleeps_.push_back(ms);
  if (ms > 0) now_ += ms;
}

void ManualClock::advance(Millis ms) {
  const Millis target = now_ + (ms > 0 ? ms : 0);
  while (auto due = next_due()) {
    if (*due > target) break;
    // From 0, advance(100) with calls due at 30 and 70 runs them at 30 and 70, then ends at 100.
    if (*due > now_) now_ = *due;
    run_first_due(now_);
  }
  // A call that itself slept or advanced has taken time past the target: it never goes back.
  if (now_ < target) now_ = target;
}

}  // namespace gui
