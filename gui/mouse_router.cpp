#include "gui/mouse_router.h"

#include "gui/application.h"
#include "gui/window.h"

namespace gui {

namespace {
EventArgs At(const RectControl& c, int x, int y) {
  EventArgs a;
  a.x = x - c.Left();
  a.y = y - c.Top();
  return a;
}
}  // namespace

// Whether a press on `control` (null: the window itself) acts now: a modal loop or a sheet keeps
// the presses from the windows it blocks, but for the controls that act during one. The pointer's
// movement, entering and leaving reach every window as at any other time (fades, countdowns, hover
// highlight, dwell).
bool MouseRouter::TakesPress(const RectControl* control) const {
  auto* app = Application::Current();
  return !app || app->TakesInput(window_, control);
}

RectControl* MouseRouter::HitTest(int x, int y) const {
  auto& rects = window_.rects_;
  for (auto it = rects.rbegin(); it != rects.rend(); ++it) {
    RectControl* c = *it;
    if (c->Contains(x, y) && c->Reachable()) return c;
  }
  return nullptr;
}

void MouseRouter::Hover(RectControl* target) {
  if (target == hovered_) return;
  RectControl* old = hovered_;
  hovered_ = target;
  if (old) old->Raise("MouseExit");
  // The Exit handler may have moved things: enter what is under the pointer only if still so.
  if (target && hovered_ == target) target->Raise("MouseEnter");
}

void MouseRouter::Move(int x, int y) {
  Application::Dispatch running;
  bool within = x >= 0 && y >= 0 && x < window_.Width() && y < window_.Height();
  if (captured_) {
    // The press belongs to its control: no hover changes until the release.
    captured_->Raise("MouseDrag", At(*captured_, x, y));
    return;
  }
  if (!within) {
    Hover(nullptr);
    if (inside_) {
      inside_ = false;
      window_.MouseExit();
    }
    return;
  }
  if (!inside_) {
    inside_ = true;
    window_.MouseEnter();
  }
  Hover(HitTest(x, y));
  window_.MouseMove(x, y);
}

void MouseRouter::Down(int x, int y) {
  Application::Dispatch running;
  Move(x, y);
  down_ = true;
  pressed_ = nullptr;
  captured_ = nullptr;
  window_pressed_ = false;
  RectControl* target = hovered_;
  if (target && !target->TakesClicks() && !target->Handlers().Has("MouseDown")) target = nullptr;
  if (!target || !target->Contains(x, y)) {
    window_pressed_ = TakesPress(nullptr) && window_.MouseDown(x, y);
    return;
  }
  if (!TakesPress(target)) return;
  if (target->Raise("MouseDown", At(*target, x, y))) {
    captured_ = target;
    return;
  }
  if (window_.closed_) return;
  EventArgs a = At(*target, x, y);
  if (!target->Pressed(a.x, a.y)) pressed_ = target;
}

void MouseRouter::Up(int x, int y) {
  Application::Dispatch running;
  down_ = false;
  if (RectControl* c = captured_) {
    captured_ = nullptr;
    c->Raise("MouseUp", At(*c, x, y));
    // Bring the hover up to date with where the release landed.
    if (!window_.closed_ && window_.visible_) Move(x, y);
    return;
  }
  if (RectControl* c = pressed_) {
    pressed_ = nullptr;
    if (c->Contains(x, y) && c->Reachable()) {
      EventArgs a = At(*c, x, y);
      c->Clicked(a.x, a.y);
    }
    return;
  }
  if (window_pressed_) {
    window_pressed_ = false;
    window_.MouseUp(x, y);
  }
}

void MouseRouter::Leave() {
  Application::Dispatch running;
  if (captured_) return;
  Hover(nullptr);
  if (inside_) {
    inside_ = false;
    window_.MouseExit();
  }
}

void MouseRouter::Reset() {
  hovered_ = pressed_ = captured_ = nullptr;
  window_pressed_ = inside_ = down_ = false;
}

}  // namespace gui
