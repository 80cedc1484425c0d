#pragma once
#include <QRect>
#include <vector>

class QWidget;

namespace gui::qt {

// A window the program's others come up in front of (OwnWindowsInFront), on the screen: its
// frame, and the parts of it they leave uncovered before any other (its controls that
// KeepUncovered; where it has none, the whole frame counts).
struct InFrontOf {
  QRect frame;
  std::vector<QRect> keep_uncovered;
};

// Where a window whose frame the program wants at `want` opens: there when it covers none of
// `under`; else the nearest place beside them inside `screen` (the screen's free area, or empty
// when unknown); and where the screen has no room beside them, the place that covers the least of
// what they keep uncovered, then the least of them. Answers the frame's new place (its size is
// kept), inside `screen` as far as it fits there.
QRect PlaceFrameInFront(QRect want, const std::vector<InFrontOf>& under, const QRect& screen);

// Makes a shown top-level window of the program transient for `parent` (a sheet for the window it
// is attached to) or, with no parent, for the program's windows as a group, so that the window
// manager keeps it in front of the windows of OwnWindowsInFront whichever of them shows, and
// minimises it on its own. Qt writes the hint only for dialog types and deletes it from others at
// every show: called after each show.
void KeepInFront(QWidget& window, QWidget* parent);

// Brings back at once a window the window manager minimised although its design offers no
// minimise (the window manager offers one anyway): a dialog, a sheet, the mini window.
void TurnBackMinimise(QWidget& window);

}  // namespace gui::qt
