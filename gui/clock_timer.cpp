/*
 * Builds one-shot and repeating timers from single clock calls. Arming cancels the pending call
 * first, so at most one is outstanding, and a repeating timer re-arms before its action runs.
 */
#include "gui/clock_timer.h"

#include <algorithm>

namespace gui {

ClockTimer::ClockTimer(Clock& clock, std::function<void()> action)
    : clock_(clock), action_(std::move(action)) {}

ClockTimer::~ClockTimer() { clock_.cancel(pending_); }

void ClockTimer::arm(Millis due) {
  clock_.cancel(pending_);
  pending_ = 0;
  if (mode_ == Mode::Off) return;
  due_ = due;
  pending_ = clock_.call_at(due_, [this] { fire(); });
}

void ClockTimer::set_mode(Mode mode) {
  mode_ = mode;
  arm(clock_.now() + std::max<Millis>(period_, 1));
}

void ClockTimer::set_period(Millis ms) {
  period_ = ms;
  if (mode_ != Mode::Off) arm(clock_.now() + std::max<Millis>(period_, 1));
}

void ClockTimer::fire() {
  pending_ = 0;
  const Millis step = std::max<Millis>(period_, 1);
  if (mode_ == Mode::Once) {
    mode_ = Mode::Off;
  } else if (mode_ == Mode::Repeat) {
    const Millis now = clock_.now();
    // With a 100 ms period and a due time of 1000, firing at 1000 arms 1100, but firing at 1250
    // arms 1350.
    arm(now > due_ ? now + step : due_ + step);
  }
  // The action may change the mode or period, or destroy the timer's owner: touch nothing after.
  if (action_) {
    // The copy keeps the callable alive if the action destroys this timer.
    auto action = action_;
    action();
  }
}

}  // namespace gui
