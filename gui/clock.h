#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace gui {

using Millis = int64_t;

// Time and the callbacks scheduled on it. Every timer and every wait of the programs goes through a
// Clock: the programs use SteadyClock, tests use ManualClock and drive time with advance().
class Clock {
 public:
  using CallId = uint64_t;

  virtual ~Clock() = default;
  virtual Millis now() const = 0;
  // A blocking wait: the caller's thread does nothing else for `ms`; no callback runs meanwhile.
  virtual void sleep(Millis ms) = 0;
  // True when a loop may block the thread until the next due time (false for a test clock).
  virtual bool waits_for_real() const = 0;

  // Schedules fn to run once at `due` (or as soon as possible after it). Never 0.
  CallId call_at(Millis due, std::function<void()> fn);
  CallId call_after(Millis delay, std::function<void()> fn) { return call_at(now() + delay, fn); }
  // Removes a pending call; unknown or already run ids are ignored.
  void cancel(CallId id);
  bool pending(CallId id) const;
  std::optional<Millis> next_due() const;

  // Runs every call due at or before now(), earliest first (ties in scheduling order); a call that a
  // callback schedules for a time already reached runs in the same pass. Answers how many ran.
  int run_due();

 protected:
  // Runs the earliest pending call if it is due at or before `limit`; false when there is none.
  bool run_first_due(Millis limit);

 private:
  struct Key {
    Millis due;
    CallId id;
    bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
  };
  std::map<Key, std::function<void()>> calls_;
  std::map<CallId, Millis> due_of_;
  CallId next_id_ = 1;
};

// The monotonic clock of the running programs.
class SteadyClock : public Clock {
 public:
  Millis now() const override;
  void sleep(Millis ms) override;
  bool waits_for_real() const override { return true; }
};

// A clock that moves only when told. advance(ms) runs every call that falls due inside the step, in
// deadline order, each with now() reading its own due time; sleep() moves time without running any.
class ManualClock : public Clock {
 public:
  explicit ManualClock(Millis start = 0) : now_(start) {}
  Millis now() const override { return now_; }
  void sleep(Millis ms) override;
  bool waits_for_real() const override { return false; }

  void advance(Millis ms);
  // Every blocking wait asked of this clock, in order.
  const std::vector<Millis>& sleeps() const { return sleeps_; }

 private:
  Millis now_;
  std::vector<Millis> sleeps_;
};

}  // namespace gui
