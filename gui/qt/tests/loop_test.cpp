// The model's loop serves Qt's events and its own descriptors through the backend's waiter, and
// one Qt timer stands at the clock's next deadline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <optional>

#include "gui/qt/tests/tiny_window.h"

namespace {

class Loop : public ::testing::Test {
 protected:
  gui::qt::Desktop desktop;
  gui::ManualClock clock;
  qttest::TinyApp app{desktop, clock};
};

TEST_F(Loop, EachTurnOfTheModelsLoopServesQtEvents) {
  bool ran = false;
  QMetaObject::invokeMethod(
      qApp, [&] { ran = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(app.Loop().turn(0));
  EXPECT_TRUE(ran);
}

TEST_F(Loop, WatchedDescriptorsAreStillServed) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int served = 0;
  auto id = app.Loop().watch(fds[0], [&] {
    char c;
    if (read(fds[0], &c, 1) == 1) ++served;
  });
  app.Loop().turn(0);
  EXPECT_EQ(served, 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  app.Loop().turn(0);
  EXPECT_EQ(served, 1);
  app.Loop().unwatch(id);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(Loop, ADescriptorReadyWhileADialogOpenedInsideTheWaitIsUpIsServedThen) {
  // A click handled inside the model's wait opens a message box: the wait cannot return to serve
  // the descriptors until the box ends, so they are served as they become ready (a quit signal,
  // a late speech failure), not left ready for the whole box.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  bool box_up_when_served = false;
  int served = 0;
  auto box_up = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QDialog*>(top) && top->isVisible()) return true;
    return false;
  };
  auto id = app.Loop().watch(fds[0], [&] {
    char c;
    if (read(fds[0], &c, 1) != 1) return;
    ++served;
    box_up_when_served = box_up();
    app.Quit();  // ends the box too
  });
  // Should the descriptor never be served, the box ends after a generous bound all the same.
  QTimer::singleShot(10'000, [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QDialog*>(top); box && box->isVisible()) box->reject();
  });
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        QTimer::singleShot(0, [&] { EXPECT_EQ(write(fds[1], "x", 1), 1); });  // inside the box
        desktop.MessageBox("Can't speak :-(");
      },
      Qt::QueuedConnection);
  app.Loop().turn(0);
  EXPECT_EQ(served, 1);
  EXPECT_TRUE(box_up_when_served);
  EXPECT_TRUE(app.Loop().quitting());
  app.Loop().unwatch(id);
  close(fds[0]);
  close(fds[1]);
}

TEST_F(Loop, TheDeadlineTimerStandsAtTheNextDueCallAndRunsIt) {
  std::vector<int> fired;
  clock.call_after(250, [&] { fired.push_back(250); });
  clock.call_after(400, [&] { fired.push_back(400); });
  app.Loop().turn(0);
  EXPECT_EQ(desktop.DeadlineIn(), 250);
  // Time passes while Qt runs a loop of its own (a message box, say): the timer runs the call.
  clock.sleep(250);
  desktop.WakeAtDeadline();
  EXPECT_EQ(fired, (std::vector<int>{250}));
  EXPECT_EQ(desktop.DeadlineIn(), 150);
  clock.sleep(150);
  desktop.WakeAtDeadline();
  EXPECT_EQ(fired, (std::vector<int>{250, 400}));
  EXPECT_EQ(desktop.DeadlineIn(), std::nullopt);
}

TEST(LoopAfterItsApplication, ADesktopThatOutlivesItsApplicationRunsNothingOfItsClock) {
  // A test starts the program again on the same desktop: the deadline armed for the gone
  // application's clock stands no more, and a wake reads nothing of it.
  gui::qt::Desktop desktop;
  gui::ManualClock clock;
  bool ran = false;
  {
    qttest::TinyApp app{desktop, clock};
    clock.call_after(10, [&] { ran = true; });
    app.Loop().turn(0);
    ASSERT_EQ(desktop.DeadlineIn(), 10);
  }
  ASSERT_EQ(desktop.DeadlineIn(), std::nullopt);
  clock.sleep(10);
  desktop.WakeAtDeadline();
  EXPECT_FALSE(ran);
}

TEST_F(Loop, ATimerStartedInsideALoopOfQtsOwnRunsWhileThatLoopLasts) {
  // Inside a dialog's loop a handler starts a timer (a pointer resting on the mini window does): it
  // must run before the dialog ends, whether the model's wait armed no deadline (nothing was due)
  // or one for a later call (a dwell, a countdown).
  for (const bool later_armed : {false, true}) {
    SCOPED_TRACE(later_armed ? "a later call armed" : "nothing armed");
    bool later_ran = false;
    std::optional<gui::Clock::CallId> later;
    if (later_armed) later = clock.call_after(60'000, [&] { later_ran = true; });
    app.Loop().turn(0);
    ASSERT_EQ(desktop.DeadlineIn().has_value(), later_armed);
    bool ran = false;
    QEventLoop dialog;
    QTimer::singleShot(0, [&] {
      clock.call_after(10, [&] {
        ran = true;
        dialog.quit();
      });
      clock.sleep(10);  // the time passes; only the desktop's deadline runs the call
    });
    QTimer bound;  // should the call never run, the loop ends all the same
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &dialog, &QEventLoop::quit);
    bound.start(10'000);
    dialog.exec();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(later_ran);
    if (later) clock.cancel(*later);
  }
}

TEST_F(Loop, QuitAskedFromAQtEventEndsTheModelsLoop) {
  QMetaObject::invokeMethod(
      qApp, [&] { app.Quit(); }, Qt::QueuedConnection);
  EXPECT_FALSE(app.Loop().turn(0));
  EXPECT_TRUE(app.Loop().quitting());
}

}  // namespace
