/*
 * Maps the control's numeric modes onto a ClockTimer running on the application's clock, whose
 * firings come back as the Action event.
 */
#include "gui/timer.h"

#include <cstdlib>

#include "gui/application.h"

namespace gui {

namespace {
Clock& AppClock() {
  auto* app = Application::Current();
  if (!app) std::abort();  // timers run on the application's clock: create the application first
  return app->Time();
}
}  // namespace

Timer::Timer() : timer_(std::make_unique<ClockTimer>(AppClock(), [this] { Raise("Action"); })) {}

Timer::~Timer() = default;

void Timer::SetMode(int mode) {
  // A mode other than 1 or 2, negative ones included, turns the timer off.
  timer_->set_mode(mode == 1   ? ClockTimer::Mode::Once
                   : mode == 2 ? ClockTimer::Mode::Repeat
                               : ClockTimer::Mode::Off);
}

void Timer::SetPeriod(int ms) {
  timer_->set_period(ms);
}

void Timer::Reset() {
  // Setting the current mode again starts a new full period.
  if (timer_->mode() != ClockTimer::Mode::Off) timer_->set_mode(timer_->mode());
}

}  // namespace gui
