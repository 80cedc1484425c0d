#include "gui/qt/in_front.h"

#include <QWidget>
#include <QWindow>
#include <tuple>

#include "gui/qt/x11_stacking.h"

namespace gui::qt {

namespace {

int Overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : both.width() * both.height();
}

// Moves a frame into `area` where it fits there; a frame larger than the area keeps its top left
// corner (and title bar) inside.
QRect Within(QRect frame, const QRect& area) {
  if (area.isEmpty()) return frame;
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  return frame;
}

// What a frame at `r` covers: first of what must stay uncovered, then of the windows.
std::tuple<int, int> Covered(const QRect& r, const std::vector<InFrontOf>& under) {
  int kept = 0, all = 0;
  for (const InFrontOf& u : under) {
    all += Overlap(r, u.frame);
    if (u.keep_uncovered.empty()) kept += Overlap(r, u.frame);
    for (const QRect& k : u.keep_uncovered) kept += Overlap(r, k);
  }
  return {kept, all};
}

}  // namespace

QRect PlaceFrameInFront(QRect want, const std::vector<InFrontOf>& under, const QRect& screen) {
  if (std::get<1>(Covered(want, under)) == 0) return want;
  // A gap between the frames, so neither edge hides the other's.
  constexpr int kGap = 2;
  // Left of, right of, above and below each of them, and the four corners between, as near to
  // where it is wanted as that leaves: where the screen has no room beside them, a corner covers
  // the fewest of their rows and columns.
  std::vector<QRect> places{want};
  for (const InFrontOf& u : under) {
    const QRect& k = u.frame;
    const int left = k.left() - kGap - want.width(), right = k.right() + 1 + kGap;
    const int above = k.top() - kGap - want.height(), below = k.bottom() + 1 + kGap;
    for (int x : {left, want.left(), right}) {
      for (int y : {above, want.top(), below}) {
        if (x != want.left() || y != want.top()) places.push_back(QRect(QPoint(x, y), want.size()));
      }
    }
  }
  QRect best;
  std::tuple<int, int, int> best_cost;
  for (size_t i = 0; i < places.size(); ++i) {
    const QRect r = Within(places[i], screen);
    const auto [kept, all] = Covered(r, under);
    const std::tuple<int, int, int> cost{kept, all,
                                         (r.topLeft() - want.topLeft()).manhattanLength()};
    if (i == 0 || cost < best_cost) {
      best = r;
      best_cost = cost;
    }
  }
  return best;
}

void KeepInFront(QWidget& window, QWidget* parent) {
  window.winId();  // the native window, with a QWindow to attach
  if (parent) parent->winId();
  if (QWindow* handle = window.windowHandle())
    handle->setTransientParent(parent ? parent->windowHandle() : nullptr);
  if (!window.isVisible()) return;
  if (parent) {
    SetTransientFor(window.winId(), parent->winId());
  } else {
    SetTransientForGroup(window.winId());
  }
}

void TurnBackMinimise(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
}

}  // namespace gui::qt
