// The keyboard focus while a dialog of the program waits: what the user types goes to the dialog or
// to the application in front, never to a window of the program that takes no input.
#include <QDialog>
#include <QWidget>

#include "gui/application.h"
#include "gui/qt/desktop.h"
#include "gui/qt/window_view.h"
#include "gui/qt/x11_focus.h"
#include "gui/window.h"

namespace gui::qt {

void Desktop::WatchFocus() {
  auto note_other = [this](uint64_t id) {
    if (id && !QWidget::find(static_cast<WId>(id))) other_focus_ = id;
  };
  note_other(ActiveWindow());
  WatchActiveWindow([this, note_other](uint64_t id) {
    note_other(id);
    // The window manager activated a window of the program's (its title bar clicked, its entry in
    // a window list chosen), which a dialog may keep from taking input. The toolkit does not
    // always tell: it holds a window's deactivation back a while, and one activated again
    // meanwhile never lost its activation for it.
    if (id && flush_context_ && QWidget::find(static_cast<WId>(id)))
      QMetaObject::invokeMethod(
          flush_context_.get(), [this] { FocusWhereInputGoes(); }, Qt::QueuedConnection);
  });
}

QWidget* Desktop::TakesInputFor(WindowView& blocked) const {
  Window* waits = blocked.Model();
  if (app_->InModalLoop()) {
    waits = app_->ModalWindow();
    if (!waits) return dialogs_.empty() ? nullptr : dialogs_.back();
  }
  // Down the sheets waiting over it.
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (Window* w : app_->Windows()) {
      if (w->SheetParent() == waits && w->Visible()) {
        waits = w;
        deeper = true;
        break;
      }
    }
  }
  WindowView* view = ViewOf(*waits);
  return view && view != &blocked && view->isVisible() ? view : nullptr;
}

void Desktop::FocusWhereInputGoes() {
  if (!app_) return;
  const uint64_t focus = InputFocus();
  WindowView* blocked = nullptr;
  for (const auto& [window, view] : views_) {
    if (focus && view->internalWinId() == focus) blocked = view;
  }
  if (!blocked || !blocked->Model() || app_->TakesInput(*blocked->Model())) return;
  QWidget* up = TakesInputFor(*blocked);
  // A dialog of the toolkit's about to show: it takes the focus as it does.
  if (!up && app_->InModalLoop() && !app_->ModalWindow()) return;
  if (up) up->raise();  // in front of the window it keeps waiting, which the user may have raised
  if (up && !(up->windowFlags() & Qt::WindowDoesNotAcceptFocus)) {
    up->activateWindow();
  } else {
    FocusWindowOfAnother(other_focus_);
  }
}

}  // namespace gui::qt
