#pragma once
#include <functional>

#include "gui/clock.h"

namespace gui {

// A timer on a Clock: off, one shot, or repeating, firing one period after it is armed. A repeating
// timer that fires late (the loop fell behind) fires once and counts its next period from then, so a
// late loop never gets a burst of catch-up firings.
class ClockTimer {
 public:
  enum class Mode { Off = 0, Once = 1, Repeat = 2 };

  ClockTimer(Clock& clock, std::function<void()> action);
  ~ClockTimer();
  ClockTimer(const ClockTimer&) = delete;
  ClockTimer& operator=(const ClockTimer&) = delete;

  // Arms (or disarms) the timer: the first firing is one period from now. A one-shot reads Off
  // once it has fired.
  void set_mode(Mode mode);
  Mode mode() const { return mode_; }
  // A change of period re-arms a running timer from now. Periods below 1 ms act as 1 ms.
  void set_period(Millis ms);
  Millis period() const { return period_; }

 private:
  void arm(Millis due);
  void fire();

  Clock& clock_;
  std::function<void()> action_;
  Mode mode_ = Mode::Off;
  Millis period_ = 1000;
  Millis due_ = 0;
  Clock::CallId pending_ = 0;
};

}  // namespace gui
