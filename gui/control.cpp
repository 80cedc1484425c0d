/*
 * Runs bound event handlers, reports look changes to the backend, and keeps the place and state of
 * positioned controls. Single-value setters stay silent when nothing changes, while SetBounds and
 * SetPanel report on each call.
 */
#include "gui/control.h"

#include "gui/application.h"
#include "gui/tab_panel.h"
#include "gui/window.h"

namespace gui {

Control::~Control() = default;

bool Control::Raise(std::string_view event, const EventArgs& args) {
  const Handler* found = handlers_.Find(event);
  if (!found) return false;
  // A handler may rebind its own event: run a copy.
  Handler handler = *found;
  Application::Dispatch running;
  return handler(*this, args);
}

void Control::Changed() {
  // A control without an owner stores its changes but reports none of them.
  if (!owner_) return;
  if (auto* app = Application::Current()) app->Platform().ControlChanged(*this);
}

void RectControl::SetLeft(int v) {
  if (v == left_) return;
  left_ = v;
  Changed();
}
void RectControl::SetTop(int v) {
  if (v == top_) return;
  top_ = v;
  Changed();
}
void RectControl::SetWidth(int v) {
  if (v == width_) return;
  width_ = v;
  Changed();
}
void RectControl::SetHeight(int v) {
  if (v == height_) return;
  height_ = v;
  Changed();
}
void RectControl::SetBounds(int left, int top, int width, int height) {
  left_ = left, top_ = top, width_ = width, height_ = height;
  Changed();
}

void RectControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Changed();
}

void RectControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Changed();
}

bool RectControl::Shown() const {
  if (!visible_) return false;
  if (!panel_) return true;
  // Asks the panel itself too, so a control on the current page of a hidden panel is not shown.
  return panel_->Shown() && panel_->Value() == panel_page_;
}

void RectControl::SetPanel(TabPanel* panel, int page) {
  panel_ = panel;
  panel_page_ = panel ? page : -1;
  Changed();
}

void RectControl::FollowWindow(int dw, int dh) {
  if (dw != 0) {
    // When the window grows by 20, an 80-wide control locked on both sides becomes 100 wide; with
    // only the right locked it stays 80 wide and moves 20 right.
    if (LockLeft() && LockRight()) {
      width_ += dw;
    } else if (LockRight()) {
      left_ += dw;
    }
  }
  if (dh != 0) {
    if (LockTop() && LockBottom()) {
      height_ += dh;
    } else if (LockBottom()) {
      top_ += dh;
    }
  }
  // Without a right or bottom lock nothing moved above, so those two locks alone decide whether to
  // report.
  if ((dw != 0 && LockRight()) || (dh != 0 && LockBottom())) Changed();
}

bool RectControl::Pressed(int, int) {
  return false;
}
void RectControl::Clicked(int, int) {}

}  // namespace gui
