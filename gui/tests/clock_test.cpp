/*
 * Checks timers, a hand-driven clock and an event loop without waiting for real time. The timer
 * tests put a ClockTimer on a ManualClock, set its period and mode, then move time with advance,
 * or with sleep followed by run_due. Actions mostly record clock.now(), so the expected lists hold
 * clock times and show both order and punctuality. The loop tests run an EventLoop on the same
 * kind of clock, fed by a pipe in one and by calls queued for time 0 in the other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/clock.h"
#include "gui/clock_timer.h"
#include "gui/event_loop.h"

namespace gui {
namespace {

// fired_at holds the clock times of the firings, not the gaps between them: a period of 2000 over
// 5000 gives {2000, 4000}, as 6000 lies past the end.
struct TimerCase {
  const char* name;
  ClockTimer::Mode mode;
  Millis period;
  Millis advance;
  std::vector<Millis> fired_at;
};

TEST(ClockTimer, FiresEachDueTimeInsideOneAdvance) {
  // clang-format off
  const TimerCase cases[] = {
      {"repeat 2000 over 5000",   ClockTimer::Mode::Repeat, 2000, 5000, {2000, 4000}},
      {"repeat exactly on edge",  ClockTimer::Mode::Repeat, 1000, 3000, {1000, 2000, 3000}},
      {"one shot fires once",     ClockTimer::Mode::Once,    600, 5000, {600}},
      {"one shot not yet due",    ClockTimer::Mode::Once,    600,  599, {}},
      {"off never fires",         ClockTimer::Mode::Off,     100, 5000, {}},
      {"period 0 acts as 1 ms",   ClockTimer::Mode::Repeat,    0,    3, {1, 2, 3}},
      {"negative period as 1 ms", ClockTimer::Mode::Once,     -5,   10, {1}},
  };
  // clang-format on
  for (const auto& c : cases) {
    ManualClock clock;
    std::vector<Millis> fired;
    // Declared after the clock and the vector its action refers to, so the timer is destroyed
    // before both.
    ClockTimer t(clock, [&] { fired.push_back(clock.now()); });
    t.set_period(c.period);
    t.set_mode(c.mode);
    clock.advance(c.advance);
    EXPECT_EQ(fired, c.fired_at) << c.name;
    // A one-shot turns itself Off by firing; the 599 ms case is skipped because its timer is still
    // waiting.
    if (c.mode == ClockTimer::Mode::Once && !c.fired_at.empty()) {
      EXPECT_EQ(t.mode(), ClockTimer::Mode::Off) << c.name;
    }
  }
}

TEST(ClockTimer, TimersInterleaveInDeadlineOrder) {
  ManualClock clock;
  std::string log;
  auto note = [&](char name) {
    log += name;
    log += std::to_string(clock.now());
    log += ' ';
  };
  ClockTimer a(clock, [&] { note('a'); });
  ClockTimer b(clock, [&] { note('b'); });
  a.set_period(300);
  b.set_period(500);
  a.set_mode(ClockTimer::Mode::Repeat);
  b.set_mode(ClockTimer::Mode::Repeat);
  // The end of the step counts: b's second deadline, 500 + 500, falls exactly on 1000 and still
  // fires, while a's next one, 1200, does not.
  clock.advance(1000);
  EXPECT_EQ(log, "a300 b500 a600 a900 b1000 ");
}

TEST(ClockTimer, PeriodChangeRearmsFromNowAndModeChangeRestarts) {
  ManualClock clock;
  std::vector<Millis> fired;
  ClockTimer t(clock, [&] { fired.push_back(clock.now()); });
  t.set_period(1000);
  t.set_mode(ClockTimer::Mode::Repeat);
  clock.advance(700);
  t.set_period(500);  // next at 1200, not 1000
  clock.advance(600);
  EXPECT_EQ(fired, (std::vector<Millis>{1200}));
  // Without the restart the next firing would come at 1200 + 500 = 1700, inside the following
  // step, which ends at 1799.
  t.set_mode(ClockTimer::Mode::Repeat);  // re-set: counts a whole period from 1300
  clock.advance(499);
  EXPECT_EQ(fired.size(), 1u);
  clock.advance(1);
  EXPECT_EQ(fired.back(), 1800);
}

TEST(ClockTimer, ActionMayStopOrDestroyItsOwnTimer) {
  ManualClock clock;
  int count = 0;
  auto* t = new ClockTimer(clock, [] {});
  // Deletes the other timer from within advance, while that one is still set to repeat; the clock
  // must carry on without touching it.
  ClockTimer stopper(clock, [&] {
    ++count;
    delete t;
    t = nullptr;
  });
  t->set_mode(ClockTimer::Mode::Repeat);
  stopper.set_period(100);
  stopper.set_mode(ClockTimer::Mode::Once);
  clock.advance(5000);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(t, nullptr);
}

TEST(ClockTimer, LateRepeatingTimerFiresOnceThenCountsFromThen) {
  ManualClock clock;
  std::vector<Millis> fired;
  ClockTimer t(clock, [&] { fired.push_back(clock.now()); });
  t.set_period(100);
  t.set_mode(ClockTimer::Mode::Repeat);
  clock.sleep(450);  // a blocking wait: nothing runs
  EXPECT_TRUE(fired.empty());
  // The deadlines missed at 100, 200, 300 and 400 collapse into one call at 450, and the next is
  // 450 + 100 = 550, not 500.
  clock.run_due();  // the loop comes back late
  clock.advance(100);
  EXPECT_EQ(fired, (std::vector<Millis>{450, 550}));
  EXPECT_EQ(clock.sleeps(), (std::vector<Millis>{450}));
}

TEST(ManualClock, ACallThatTakesTimeNeverMovesTheClockBack) {
  // A call held up by a blocking wait or by a nested advance (a command that waits on the
  // clock) ends past the step's end: the calls after it run late, and time stays where it got.
  struct Case {
    const char* name;
    std::function<void(ManualClock&)> held_up;
    std::vector<Millis> seen;
  };
  const Case cases[] = {
      {"sleep", [](ManualClock& c) { c.sleep(500); }, {100, 600}},
      // The nested step runs the call due inside it, on time.
      {"nested advance", [](ManualClock& c) { c.advance(500); }, {100, 150}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    std::vector<Millis> seen;
    clock.call_at(100, [&] {
      seen.push_back(clock.now());
      c.held_up(clock);
    });
    clock.call_at(150, [&] { seen.push_back(clock.now()); });
    clock.advance(200);
    EXPECT_EQ(seen, c.seen) << c.name;
    // Both cases reach 100 + 500 = 600 inside the first call; the outer advance, aiming at 200,
    // must not set the time back.
    EXPECT_EQ(clock.now(), 600) << c.name;
    clock.call_after(50, [&] { seen.push_back(clock.now()); });
    clock.advance(50);
    EXPECT_EQ(seen.back(), 650) << c.name;
  }
}

TEST(EventLoop, ServesReadableDescriptorsAndReturnsWhenIdleOnTestClock) {
  ManualClock clock;
  EventLoop loop(clock);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string got;
  // Takes one byte per call, so the two bytes written need the callback to run twice.
  auto id = loop.watch(fds[0], [&] {
    char c;
    if (read(fds[0], &c, 1) == 1) got += c;
  });
  ASSERT_EQ(write(fds[1], "xy", 2), 2);
  loop.run_until([&] { return got.size() == 2; });
  EXPECT_EQ(got, "xy");
  loop.run();  // nothing left: returns instead of hanging
  loop.unwatch(id);
  close(fds[0]);
  close(fds[1]);
}

TEST(EventLoop, QuitUnwindsNestedLoops) {
  ManualClock clock;
  EventLoop loop(clock);
  int depth_reached = 0;
  bool inner_returned = false;
  clock.call_at(0, [&] {
    depth_reached = 1;
    // Queued before the nested loop is entered, since its condition never becomes true and only
    // quit can end it.
    clock.call_at(0, [&] { loop.quit(); });
    loop.run_until([] { return false; });
    inner_returned = true;
  });
  loop.run();
  EXPECT_EQ(depth_reached, 1);
  EXPECT_TRUE(inner_returned);
  EXPECT_TRUE(loop.quitting());
}

}  // namespace
}  // namespace gui
