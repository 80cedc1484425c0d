// The program's windows in front of the keys that type into them (the windows of
// OwnWindowsInFront), and beside them where the screen has room.
#include <QDialog>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <optional>

#include "gui/application.h"
#include "gui/control.h"
#include "gui/qt/desktop.h"
#include "gui/qt/in_front.h"
#include "gui/qt/x11_stacking.h"
#include "gui/qt/window_view.h"
#include "gui/window.h"

namespace gui::qt {

namespace {

// What the window manager's frame adds around a shown window's client area, as the window system
// last told. Not the widget's frameGeometry(): the widget keeps the frame it measured when it was
// shown or last moved or resized, which can be one the window manager was still building then.
QMargins FrameOf(const QWidget& w) {
  const QWindow* handle = w.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

// The frame the window manager has drawn around a shown window, once it has. A frame measured
// while the window manager builds it (at 1x1, before it says what it draws) has sides below zero.
std::optional<QMargins> DrawnFrame(const QWidget& w) {
  if (!w.isVisible()) return std::nullopt;
  const QMargins m = FrameOf(w);
  const bool built = m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0;
  return m.isNull() || !built ? std::nullopt : std::optional<QMargins>(m);
}

// Where a shown window's frame is on the screen, framed by `unknown` until the window manager has
// drawn it.
QRect FrameRect(const QWidget& w, const QMargins& unknown) {
  return w.geometry().marginsAdded(DrawnFrame(w).value_or(unknown));
}

// The free area of the screen showing `point` (the main screen's where none does).
QRect ScreenAreaAt(const QPoint& point) {
  if (QScreen* screen = QGuiApplication::screenAt(point)) return screen->availableGeometry();
  if (QScreen* primary = QGuiApplication::primaryScreen()) return primary->availableGeometry();
  return {};
}

// A window of OwnWindowsInFront where the model puts it, framed by `margins`, and its controls
// that KeepUncovered.
InFrontOf AreaOf(const Window& window, const QMargins& margins) {
  const QPoint at(window.Left(), window.Top());
  InFrontOf area{QRect(at, QSize(window.Width(), window.Height())).marginsAdded(margins), {}};
  for (int i = 0; i < window.ControlCount(); ++i) {
    const auto* c = dynamic_cast<const RectControl*>(&window.ControlAt(i));
    if (c && c->KeepUncovered() && c->Shown())
      area.keep_uncovered.push_back(
          QRect(at + QPoint(c->Left(), c->Top()), QSize(c->Width(), c->Height())));
  }
  return area;
}

// Whether a frame covers any of what `area` keeps uncovered (all of it, where it names nothing).
bool CoversKept(const QRect& frame, const InFrontOf& area) {
  if (area.keep_uncovered.empty()) return frame.intersects(area.frame);
  for (const QRect& k : area.keep_uncovered) {
    if (frame.intersects(k)) return true;
  }
  return false;
}

// Moves a top-level widget's client area to `at`: move() places its frame, once Qt knows the frame.
void MoveClientTo(QWidget& w, const QPoint& at) {
  w.move(at - (w.geometry().topLeft() - w.pos()));
}

}  // namespace

// A frame the window manager draws around the program's windows, from one it has drawn already:
// what a window not yet framed (a new one, the keys just shown) is taken to have.
QMargins Desktop::TypicalFrame() const {
  for (const auto& [window, view] : views_) {
    if (auto frame = DrawnFrame(*view)) return *frame;
  }
  for (QDialog* dialog : dialogs_) {
    if (auto frame = DrawnFrame(*dialog)) return *frame;
  }
  return {};
}

std::vector<InFrontOf> Desktop::InFrontAreas(const QMargins& unknown) const {
  std::vector<InFrontOf> out;
  for (const auto& [window, view] : views_) {
    if (!window->OwnWindowsInFront() || !window->Visible()) continue;
    out.push_back(AreaOf(*window, DrawnFrame(*view).value_or(unknown)));
  }
  return out;
}

QPoint Desktop::PlaceInFront(const QRect& want, const QMargins* own_frame) const {
  const QMargins typical = TypicalFrame();
  const std::vector<InFrontOf> under = InFrontAreas(typical);
  if (under.empty()) return want.topLeft();
  const QMargins frame = own_frame ? *own_frame : typical;
  const QRect placed =
      PlaceFrameInFront(want.marginsAdded(frame), under, ScreenAreaAt(want.center()));
  return placed.topLeft() + QPoint(frame.left(), frame.top());
}

void Desktop::OwnWindowsInFrontShown(WindowView& shown) {
  if (!app_ || !shown.Model()) return;
  const QMargins typical = TypicalFrame();
  const InFrontOf area = AreaOf(*shown.Model(), DrawnFrame(shown).value_or(typical));
  for (Window* window : app_->Windows()) {
    WindowView* view = ViewOf(*window);
    // A window the user maximised lies under the keys until it is no longer maximised; one the
    // user minimised is left where it is, minimised.
    if (!view || window->OwnWindowsInFront() || !view->isVisible() || view->HeldMaximised() ||
        view->isMinimized())
      continue;
    if (!CoversKept(FrameRect(*view, typical), area)) {
      // The keys moved off a window that lay under them: in front again.
      if (view->UserOverKeys() && !CoversKeys(*view)) view->SetUserOverKeys(false);
      continue;
    }
    const auto own = DrawnFrame(*view);
    const QPoint at = PlaceInFront(view->geometry(), own ? &*own : nullptr);
    view->SetUserOverKeys(false);
    window->SetLeft(at.x());
    window->SetTop(at.y());
  }
  for (QDialog* dialog : dialogs_) {
    const auto own = DrawnFrame(*dialog);
    if (CoversKept(FrameRect(*dialog, typical), area))
      MoveClientTo(*dialog, PlaceInFront(dialog->geometry(), own ? &*own : nullptr));
  }
}

bool Desktop::CoversKeys(const QWidget& window) const {
  const QMargins typical = TypicalFrame();
  const QRect frame = FrameRect(window, typical);
  for (const InFrontOf& area : InFrontAreas(typical)) {
    if (CoversKept(frame, area)) return true;
  }
  return false;
}

void Desktop::UserPlaced(WindowView& placed) {
  if (!app_ || !placed.Model()) return;
  // A document or tool window goes under the keys; a dialog (Preferences, a sheet, the toolkit's),
  // which the window manager keeps over the program's other windows, moves beside them instead.
  auto clear_of_keys = [this](WindowView& view, bool over) {
    const int frame = view.Model()->Frame();
    if (!over || frame == 0 || frame == 3) {
      view.SetUserOverKeys(over);
      return;
    }
    view.SetUserOverKeys(false);
    const auto own = DrawnFrame(view);
    const QPoint at = PlaceInFront(view.geometry(), own ? &*own : nullptr);
    view.Model()->SetLeft(at.x());
    view.Model()->SetTop(at.y());
  };
  if (!placed.Model()->OwnWindowsInFront()) {
    if (!placed.AtProgramsPlace()) {
      clear_of_keys(placed, CoversKeys(placed));
      return;
    }
    // The window manager gave it back the program's place (a maximise turned back), over which the
    // keys may have come meanwhile: beside them then, as a window back from minimised.
    placed.SetUserOverKeys(false);
    BackInFront(placed);
    return;
  }
  for (const auto& [window, view] : views_) {
    if (!window->OwnWindowsInFront() && view->isVisible() && !view->isMinimized())
      clear_of_keys(*view, CoversKeys(*view));
  }
  for (QDialog* dialog : dialogs_) {
    if (!CoversKeys(*dialog)) continue;
    const auto own = DrawnFrame(*dialog);
    MoveClientTo(*dialog, PlaceInFront(dialog->geometry(), own ? &*own : nullptr));
  }
}

void Desktop::BackInFront(WindowView& back) {
  Window* window = back.Model();
  if (!app_ || !window || window->OwnWindowsInFront() || back.HeldMaximised() ||
      !CoversKeys(back))
    return;
  const auto own = DrawnFrame(back);
  const QPoint at = PlaceInFront(back.geometry(), own ? &*own : nullptr);
  back.SetUserOverKeys(false);
  window->SetLeft(at.x());
  window->SetTop(at.y());
}

void Desktop::BackWithSheets(WindowView& back) {
  Window* model = back.Model();
  if (!model) return;
  for (const auto& [window, view] : views_) {
    const bool together = (window->Frame() == 8 && window->SheetParent() == model) ||
                          (model->Frame() == 8 && model->SheetParent() == window);
    if (together && view->isVisible() &&
        (view->isMinimized() || WindowManagerMinimised(view->internalWinId())))
      TurnBackMinimise(*view);
  }
}

// The window manager takes a window's sheets from it when that window's own transient-for changes,
// and leaves them holding what they held of the group's dialogs: standing alone, a sheet would
// then be minimised without its window and, brought back, bring back dialogs the user minimised.
// Told again whose sheets they are, it links them afresh (nested sheets too, whose window's link
// that renews).
void Desktop::SheetsKeptOver(WindowView& window) {
  Window* model = window.Model();
  if (!model) return;
  for (const auto& [sheet, view] : views_) {
    if (sheet->Frame() == 8 && sheet->SheetParent() == model && view->isVisible()) {
      KeepInFront(*view, &window);
      SheetsKeptOver(*view);
    }
  }
}

void Desktop::RaiseKeys() {
  for (const auto& [window, view] : views_) {
    if (window->OwnWindowsInFront() && window->Visible() && view->isVisible()) view->raise();
  }
}

void Desktop::OpenInFront(QWidget& dialog) {
  QRect want = dialog.geometry();
  if (!dialog.testAttribute(Qt::WA_Moved)) {
    // Where the toolkit would put it: centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
      want.moveCenter(screen->availableGeometry().center());
  }
  MoveClientTo(dialog, PlaceInFront(want));
}

}  // namespace gui::qt
