#pragma once
// Clicking a model control where it really is on a private X server, and collecting what a focused
// X client receives, for the end-to-end tests of the desktop backend and of the keyboard program.
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "gui/control.h"
#include "gui/event_loop.h"
#include "gui/qt/tests/x_clicker.h"
#include "platform/tests/key_receiver.h"

namespace qttest {

using Events = std::vector<std::string>;

// Counts the left-button releases a widget gets: a click is over once its release has come.
class Releases : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) ++count;
    return false;
  }
};

// Clicks at the control's centre on the screen (`view` draws its window), then turns the loop until
// the receiver has `expected` events and the click's release has come (or 5 s passed), and takes
// whatever else follows at once.
// `step` waits a little for what comes next (a turn of the program's loop, say).
inline Events ClickAndCollect(QWidget& view, const gui::RectControl& key, XClicker& clicker,
                              const Releases& releases, const std::function<void()>& step,
                              platform::test_support::KeyReceiver& receiver, size_t expected) {
  using Steady = std::chrono::steady_clock;
  QPoint centre =
      view.mapToGlobal(QPoint(key.Left() + key.Width() / 2, key.Top() + key.Height() / 2));
  const int released = releases.count;
  clicker.Click(centre.x(), centre.y());
  Events got;
  const auto deadline = Steady::now() + std::chrono::seconds(5);
  while ((got.size() < expected || releases.count == released) && Steady::now() < deadline) {
    step();
    for (auto& e : receiver.take_all()) got.push_back(e);
  }
  step();
  for (auto& e : receiver.take_all()) got.push_back(e);
  return got;
}

inline Events ClickAndCollect(QWidget& view, const gui::RectControl& key, XClicker& clicker,
                              const Releases& releases, gui::EventLoop& loop,
                              platform::test_support::KeyReceiver& receiver, size_t expected) {
  return ClickAndCollect(
      view, key, clicker, releases, [&] { loop.turn(20); }, receiver, expected);
}

}  // namespace qttest
