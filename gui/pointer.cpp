/*
 * Turns screen moves, presses and releases into calls in window coordinates on the Mouse() of the
 * window concerned. Both MoveTo forms end in MoveOver, which keeps over_ at the window entered
 * last. Press copies over_ to grab_, and while that is set moves go there alone. System's
 * functions ask the current Application.
 */
#include "gui/pointer.h"

#include "gui/application.h"
#include "gui/window.h"

namespace gui {

void Pointer::MoveTo(int x, int y) {
  MoveOver(x, y, app_.WindowAt(x, y));
}

void Pointer::MoveTo(int x, int y, Window& under) {
  MoveOver(x, y, &under);
}

void Pointer::MoveOver(int x, int y, Window* w) {
  Application::Dispatch running;
  x_ = x;
  y_ = y;
  // over_ is left alone during a grab; the move at the end of Release catches up with the Leave
  // that is due.
  if (grab_) {
    grab_->Mouse().Move(x - grab_->Left(), y - grab_->Top());
    return;
  }
  if (w != over_) {
    // Leave the old window (its control first) before anything enters the new one.
    if (Window* old = over_) old->Mouse().Leave();
    over_ = w;
  }
  if (over_) over_->Mouse().Move(x - over_->Left(), y - over_->Top());
}

void Pointer::Press() {
  Application::Dispatch running;
  down_ = true;
  grab_ = over_;
  if (grab_) grab_->Mouse().Down(x_ - grab_->Left(), y_ - grab_->Top());
}

void Pointer::Release() {
  Application::Dispatch running;
  down_ = false;
  Window* g = grab_;
  // Cleared before Up, so that moves from here on are routed by position again.
  grab_ = nullptr;
  if (g) g->Mouse().Up(x_ - g->Left(), y_ - g->Top());
  // The release may have ended over another window.
  MoveTo(x_, y_);
}

// Drops the pointers without calling Leave on the window.
void Pointer::Forget(Window* window) {
  if (over_ == window) over_ = nullptr;
  if (grab_ == window) grab_ = nullptr;
}

int System::MouseX() {
  return Application::Current()->Mouse().X();
}
int System::MouseY() {
  return Application::Current()->Mouse().Y();
}
bool System::MouseDown() {
  return Application::Current()->Mouse().IsDown();
}
int System::FontCount() {
  return static_cast<int>(Application::Current()->Platform().Fonts().size());
}
std::string System::Font(int i) {
  auto fonts = Application::Current()->Platform().Fonts();
  return i >= 0 && i < static_cast<int>(fonts.size()) ? fonts[i] : "";
}

}  // namespace gui
