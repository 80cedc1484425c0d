/*
 * Runs a window's life from creation to close, turning both program calls and user input into
 * state changes, backend notices and overridable events. Construct builds the window and either
 * opens it or queues it; setters and user gestures then meet in Resize, Changed and the event
 * methods. Close and UserClose both go through CloseWith, which may be refused. Handlers can
 * resize, hide or close the window they run in, so state flags are set before most events and
 * checked again afterwards, under a Dispatch that marks a handler as running.
 */
#include "gui/window.h"

#include <algorithm>

#include "gui/application.h"
#include "gui/push_button.h"
#include "gui/timer.h"

namespace gui {

Window::Window() = default;

Window::~Window() {
  if (auto* app = Application::Current()) app->Mouse().Forget(this);
}

void Window::Changed() {
  if (!adopted_) return;
  if (auto* app = Application::Current()) app->Platform().WindowChanged(*this);
}

void Window::Construct() {
  Application::Dispatch running;
  Layout();
  CreateControls();
  AddMenuHandlers();
  // Set only after the controls exist, so sizes assigned in Layout() or CreateControls() raise no
  // Resized.
  constructed_ = true;
  auto* app = Application::Current();
  if (app->Started()) {
    OpenNow();
  } else {
    app->held_opens_.push_back(this);
  }
}

void Window::OpenNow() {
  if (opened_ || closed_) return;
  // Set before any handler runs, so a nested call returns at once and nothing is opened twice.
  opened_ = true;
  Application::Dispatch running;
  // Indexing with a fresh size() check tolerates an Open handler that adds controls, which can
  // reallocate the vector; the new ones are opened too. A handler that closes the window ends the
  // loop.
  for (size_t i = 0; i < controls_.size() && !closed_; ++i) controls_[i]->RaiseOpen();
  if (!closed_) Open();
}

void Window::SetLeft(int v) {
  if (v == left_) return;
  left_ = v;
  Changed();
}

void Window::SetTop(int v) {
  if (v == top_) return;
  top_ = v;
  Changed();
}

void Window::SetWidth(int v) {
  Resize(v, height_, true);
}
void Window::SetHeight(int v) {
  Resize(width_, v, true);
}

void Window::Resize(int w, int h, bool raise) {
  if (w == width_ && h == height_) return;
  int dw = w - width_, dh = h - height_;
  width_ = w;
  height_ = h;
  // Controls get the change, not the new size: going from 300 to 340 wide passes dw = 40.
  for (RectControl* c : rects_) c->FollowWindow(dw, dh);
  Changed();
  // Design values set the size before the controls exist: nothing to tell anyone then.
  if (raise && constructed_ && !closed_) {
    Application::Dispatch running;
    Resized();
  }
}

std::pair<int, int> Window::UserResizeStep(int w, int h) {
  // std::clamp needs low <= high, so a maximum below the minimum is raised to it: Min 400 with Max
  // 200 gives 400.
  w = std::clamp(w, MinWidth(), std::max(MinWidth(), MaxWidth()));
  h = std::clamp(h, MinHeight(), std::max(MinHeight(), MaxHeight()));
  Application::Dispatch running;
  // Only the first step of a drag records the starting size; a negative width means no drag is in
  // progress.
  if (drag_from_.first < 0) drag_from_ = {width_, height_};
  if (w != width_ || h != height_) {
    Resize(w, h, false);
    Resizing();
  }
  return {width_, height_};
}

void Window::UserResizeEnd() {
  auto from = drag_from_;
  drag_from_ = {-1, -1};
  // Compares with the size at the start of the drag, so dragging 300 to 350 and back to 300 raises
  // no Resized.
  if (from.first < 0 || from == std::make_pair(width_, height_) || closed_) return;
  Application::Dispatch running;
  Resized();
}

std::pair<int, int> Window::UserResize(int w, int h) {
  // Spans both calls, so a window closed by its Resizing handler still exists for the second call
  // and the final read.
  Application::Dispatch running;
  UserResizeStep(w, h);
  UserResizeEnd();
  return {width_, height_};
}

void Window::UserMove(int left, int top) {
  if (left == left_ && top == top_) return;
  left_ = left;
  top_ = top;
  Changed();
  Application::Dispatch running;
  Moved();
}

void Window::Show() {
  if (closed_) return;
  visible_ = true;
  ++shows_;
  Application::Current()->BringToFront(*this);
  Changed();
}

void Window::Hide() {
  if (!visible_) return;
  visible_ = false;
  // The pointer is no longer over it; nothing is raised for that.
  router_.Reset();
  Application::Current()->Mouse().Forget(this);
  Changed();
}

void Window::ShowModal() {
  Show();
  RunModal();
}

void Window::ShowModalWithin(Window& parent) {
  (void)parent;  // a sheet or dialog over `parent` is the backend's look; the loop is the same
  Show();
  RunModal();
}

void Window::RunModal() {
  auto* app = Application::Current();
  Application::Dispatch running;
  Application::ModalLoop modal(this);
  // A count rather than a flag, because a handler may run this window modally again; IsModal()
  // holds until the outermost loop ends.
  ++modal_depth_;
  auto& loop = app->Loop();
  while (visible_ && !closed_ && !loop.quitting()) {
    if (loop.turn(60'000)) continue;
    if (loop.quitting()) break;
    // Nothing happened and the clock does not wait: let the backend act, or give up.
    if (!app->Platform().ModalIdle(*this)) {
      if (visible_ && !closed_) Hide();
      break;
    }
  }
  --modal_depth_;
}

bool Window::Close() {
  return CloseWith(false);
}

bool Window::UserClose() {
  if (!Application::Current()->TakesInput(*this)) return false;
  return Close();
}

bool Window::CloseWith(bool app_quitting) {
  // Already closed, or closing (its Close event may quit, and the quit closes every window).
  if (closed_ || closing_) return true;
  Application::Dispatch running;
  if (CancelClose(app_quitting)) return false;
  // Set only once CancelClose has agreed, so a refused close can be tried again later.
  closing_ = true;
  CloseEvent();
  closed_ = true;
  visible_ = false;
  router_.Reset();
  // Its timers stop with it, though the object lives on until the running handlers return.
  for (auto& c : controls_) {
    if (auto* t = dynamic_cast<Timer*>(c.get())) t->SetMode(0);
  }
  Application::Current()->WindowClosed(*this);
  return true;
}

bool Window::SetTransparency(int level) {
  transparency_ = level;
  auto* app = Application::Current();
  if (!app || !app->Transparency()) return false;
  return app->Transparency()(*this, level);
}

Control& Window::Add(std::unique_ptr<Control> control, std::string name) {
  control->name_ = std::move(name);
  control->owner_ = this;
  Control& ref = *control;
  // rects_ holds plain pointers to controls that controls_ owns.
  if (auto* rect = dynamic_cast<RectControl*>(control.get())) rects_.push_back(rect);
  controls_.push_back(std::move(control));
  // Name, owner and list entry are in place by now, so Attached() can rely on them.
  ref.Attached();
  if (auto* app = Application::Current(); app && adopted_) app->Platform().ControlChanged(ref);
  return ref;
}

Control* Window::Find(std::string_view name, int index) const {
  for (auto& c : controls_) {
    // The first control added wins if two share a name and index.
    if (c->Index() == index && c->Name() == name) return c.get();
  }
  return nullptr;
}

std::vector<Control*> Window::Elements(std::string_view name) const {
  std::vector<Control*> out;
  for (auto& c : controls_) {
    if (c->Name() == name) out.push_back(c.get());
  }
  return out;
}

void Window::AddMenuHandler(const std::string& item_name, MenuHandler handler) {
  menu_handlers_[item_name] = std::move(handler);
}

const Window::MenuHandler* Window::FindMenuHandler(const std::string& item_name) const {
  auto it = menu_handlers_.find(item_name);
  return it == menu_handlers_.end() ? nullptr : &it->second;
}

bool Window::KeyPress(Key key) {
  if (!Application::Current()->TakesInput(*this)) return false;
  Application::Dispatch running;
  for (RectControl* c : rects_) {
    auto* button = dynamic_cast<PushButton*>(c);
    if (!button || !button->Reachable()) continue;
    bool wanted = key == Key::Escape ? button->Cancel() : button->Default();
    if (wanted) {
      button->Push();
      // Returns without touching the loop again, since Push() may have changed the window.
      return true;
    }
  }
  return false;
}

}  // namespace gui
