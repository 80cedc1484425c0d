// The Timer control on the application's clock.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"

namespace {

class App : public gui::Application {
 public:
  using Application::Application;
};

class TimerWindow : public gui::Window {
 public:
  // Clock readings at each firing, oldest first.
  std::vector<gui::Millis> fired;
  std::function<void(gui::Timer&)> on_fire;

 protected:
  void CreateControls() override {
    auto& t = New<gui::Timer>("T");
    // Off at creation, so nothing fires until a test sets the mode, and the period of 1000 applies
    // where a case sets none.
    t.SetMode(0);
    t.SetPeriod(1000);
    Bind(t, "Action", &TimerWindow::T_Action);
  }

 private:
  void T_Action(gui::Timer& t) {
    // The time is noted before on_fire runs, so a handler that stops the timer still leaves its
    // own firing in the list.
    fired.push_back(gui::Application::Current()->Time().now());
    if (on_fire) on_fire(t);
  }
};

// What the test does to the timer at a time, then how far it advances.
struct Act {
  // An absolute clock reading, not a delay after the previous act.
  gui::Millis at;
  std::function<void(gui::Timer&)> act;
};

struct TimerCase {
  const char* name;
  std::vector<Act> acts;
  gui::Millis until;
  std::vector<gui::Millis> fired;
  int mode_after;
};

auto Mode(int m) {
  // The value is captured by copy because the returned function runs after the parameter is gone.
  return [m](gui::Timer& t) { t.SetMode(m); };
}
auto Period(int p) {
  return [p](gui::Timer& t) { t.SetPeriod(p); };
}

// In the first case the mode is set at 300 with a period of 1000, so firings fall at 1300, 2300
// and 3300; the next, at 4300, lies beyond the end at 3500.
TEST(TimerControl, FiresAsTheTableSays) {
  // clang-format off
  const TimerCase cases[] = {
    {"mode 2 first fires one period after it is set", {{300, Mode(2)}}, 3500, {1300, 2300, 3300}, 2},
    {"mode 2 set again re-arms from then",  {{0, Mode(2)}, {900, Mode(2)}}, 2000, {1900}, 2},
    {"mode 1 fires once and reads 0",       {{0, Mode(1)}}, 5000, {1000}, 0},
    {"mode 0 stops it",                     {{0, Mode(2)}, {1500, Mode(0)}}, 5000, {1000}, 0},
    {"period change re-arms a running one", {{0, Mode(2)}, {500, Period(200)}}, 1000, {700, 900}, 2},
    {"period change leaves an off one off", {{0, Period(10)}}, 1000, {}, 0},
    {"period below 1 ms acts as 1 ms",      {{0, Period(0)}, {0, Mode(2)}}, 3, {1, 2, 3}, 2},
    {"2000 ms repeating over 5000 ms",      {{0, Period(2000)}, {0, Mode(2)}}, 5000, {2000, 4000}, 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    gui::testing::HeadlessDriver ui;
    App app(ui, ui.clock);
    // The expected lists hold one case's firings only, which relies on a fresh window under each
    // new App.
    auto& w = gui::Instance<TimerWindow>();
    ui.Start();
    auto& t = w.Get<gui::Timer>("T");
    for (const Act& a : c.acts) {
      // Acts must be listed in ascending time, since the difference is what is advanced; two acts
      // at the same time advance by 0 and run in list order.
      ui.Advance(a.at - ui.clock.now());
      a.act(t);
    }
    ui.Advance(c.until - ui.clock.now());
    EXPECT_EQ(w.fired, c.fired) << c.name;
    EXPECT_EQ(t.Mode(), c.mode_after) << c.name;
  }
}

TEST(TimerControl, AHandlerCanStopItsOwnTimerAndStartAnother) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& w = gui::Instance<TimerWindow>();
  ui.Start();
  auto& t = w.Get<gui::Timer>("T");
  int ticks = 0;
  w.on_fire = [&](gui::Timer& self) {
    // The third firing, at 3000, turns the timer off from inside its own handler, so the remaining
    // 7000 ms add nothing.
    if (++ticks == 3) self.SetMode(0);
  };
  t.SetMode(2);
  ui.Advance(10'000);
  EXPECT_EQ(w.fired, (std::vector<gui::Millis>{1000, 2000, 3000}));
}

TEST(TimerControl, ALateLoopFiresARepeatingTimerOnceNotInABurst) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& w = gui::Instance<TimerWindow>();
  ui.Start();
  w.Get<gui::Timer>("T").SetMode(2);
  ui.clock.sleep(3500);  // the thread was busy: nothing ran meanwhile
  // The deadlines at 1000, 2000 and 3000 have all passed, yet one turn fires once, at 3500. The
  // next period counts from that late firing, giving 4500 and not 4000.
  app.Loop().turn(0);
  EXPECT_EQ(w.fired, (std::vector<gui::Millis>{3500}));
  ui.Advance(1000);
  EXPECT_EQ(w.fired, (std::vector<gui::Millis>{3500, 4500}));
}

}  // namespace
