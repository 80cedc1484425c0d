#pragma once
#include <memory>

#include "gui/clock_timer.h"
#include "gui/control.h"

namespace gui {

// A timer control on the application's clock. Mode 0 off, 1 once, 2 repeating; setting Mode arms
// it one period from then, a one-shot reads 0 once it has fired, a Period change re-arms a running
// timer, periods below 1 ms act as 1 ms. Each firing raises Action. Created off with a Period
// of 1000 ms.
class Timer : public Control {
 public:
  Timer();
  ~Timer() override;

  int Mode() const { return static_cast<int>(timer_->mode()); }
  void SetMode(int mode);
  int Period() const { return static_cast<int>(timer_->period()); }
  void SetPeriod(int ms);
  // Re-arms a running timer from now.
  void Reset();

 private:
  std::unique_ptr<ClockTimer> timer_;
};

}  // namespace gui
