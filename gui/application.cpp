/*
 * Runs a program's windows, menus and event loop, and decides when a closed window is destroyed.
 * Windows enter through Adopt and leave through WindowClosed, which parks them in closed_. Code
 * that runs handlers holds a Dispatch, and the parked windows are freed when the outermost one
 * ends, so a handler can close its own window and still return into it. Menu choices go through
 * the enabling pass first, then to the front window's handler and the application's.
 */
#include "gui/application.h"

#include <algorithm>
#include <cstdlib>

#include "gui/window.h"

namespace gui {

namespace {
Application* current = nullptr;
}

Application::Application(Backend& backend, Clock& clock)
    : backend_(backend), clock_(clock), loop_(clock) {
  if (current) std::abort();  // one application object per program
  current = this;
  backend_.Attach(*this);
}

Application::~Application() {
  // Windows go first, while Current() still answers (their controls' timers use the clock).
  dispatch_depth_ = 1;
  // With the depth held at 1, a Dispatch that ends inside a window's destructor can't reach 0 and
  // start Reap.
  closed_.clear();
  while (!windows_.empty()) windows_.pop_back();
  backend_.Detach(*this);
  current = nullptr;
}

Application* Application::Current() {
  return current;
}

Application::Dispatch::Dispatch() {
  if (current) ++current->dispatch_depth_;
}

Application::Dispatch::~Dispatch() {
  if (current && --current->dispatch_depth_ == 0) current->Reap();
}

void Application::Reap() {
  if (closed_.empty()) return;
  // Moved to a local first, so a window closed while these are destroyed lands in the emptied
  // closed_ and waits for a later Reap.
  auto dead = std::move(closed_);
  closed_.clear();
  ++dispatch_depth_;  // destructors run no handlers, but keep reaping from nesting
  dead.clear();
  --dispatch_depth_;
}

void Application::Start() {
  if (started_) return;
  started_ = true;
  // Held across every Open, so a window closed by an earlier Open still exists when the loop below
  // asks it Closed().
  Dispatch running;
  Open();
  // The windows made before the loop (the default window), in creation order.
  auto held = std::move(held_opens_);
  held_opens_.clear();
  for (Window* w : held) {
    if (!w->Closed()) w->OpenNow();
  }
}

int Application::Run() {
  Start();
  loop_.run();
  Reap();
  return 0;
}

bool Application::Quit() {
  if (quitting_) return true;
  quitting_ = true;
  Dispatch running;
  // Windows() returns a copy, so closing may change windows_ during the loop; the Dispatch above
  // keeps the pointers valid.
  for (Window* w : Windows()) {
    if (!w->CloseWith(true)) {
      // Clearing the flag lets a later Quit try again. Windows closed before the refusal are not
      // brought back.
      quitting_ = false;
      return false;
    }
  }
  loop_.quit();
  return true;
}

// Two passes keep the order within each group: frames 0, 7, 0, 7 for A, B, C, D give B, D, A, C.
std::vector<Window*> Application::Windows() const {
  std::vector<Window*> out;
  for (auto& w : windows_) {
    if (!w->Closed() && w->Frame() == 7) out.push_back(w.get());
  }
  for (auto& w : windows_) {
    if (!w->Closed() && w->Frame() != 7) out.push_back(w.get());
  }
  return out;
}

Window* Application::FrontWindow() const {
  for (Window* w : Windows()) {
    if (w->Visible()) return w;
  }
  return nullptr;
}

Window* Application::WindowAt(int x, int y) const {
  // The windows the program's others come up in front of lie under all of those.
  for (bool under_the_others : {false, true}) {
    for (Window* w : Windows()) {
      // The right and bottom edges are outside: Left 10 and Width 100 cover x from 10 to 109.
      if (w->OwnWindowsInFront() == under_the_others && w->Visible() && x >= w->Left() &&
          y >= w->Top() && x < w->Left() + w->Width() && y < w->Top() + w->Height())
        return w;
    }
  }
  return nullptr;
}

void Application::Adopt(std::unique_ptr<Window> window) {
  Window& w = *window;
  w.adopted_ = true;
  if (!started_ && !default_window_) default_window_ = &w;
  // The list is front first, so a new window starts at the back until BringToFront moves it.
  windows_.push_back(std::move(window));
  backend_.WindowOpened(w);
}

void Application::BringToFront(Window& window) {
  auto it =
      std::find_if(windows_.begin(), windows_.end(), [&](auto& p) { return p.get() == &window; });
  if (it == windows_.end() || it == windows_.begin()) return;
  // Moves one window and keeps the order of the rest: A, B, C with C brought forward becomes C, A,
  // B.
  std::rotate(windows_.begin(), it, it + 1);
}

void Application::WindowClosed(Window& window) {
  // The raw pointers to the window are dropped before it is parked, since Reap may free it as soon
  // as no handler runs.
  pointer_.Forget(&window);
  for (auto& w : windows_) {
    if (w->SheetParent() == &window) w->sheet_parent_ = nullptr;
  }
  std::erase(held_opens_, &window);
  if (default_window_ == &window) default_window_ = nullptr;
  auto it =
      std::find_if(windows_.begin(), windows_.end(), [&](auto& p) { return p.get() == &window; });
  if (it == windows_.end()) return;
  closed_.push_back(std::move(*it));
  windows_.erase(it);
  backend_.WindowClosed(window);
}

// ---- menus

void Application::SetMenuBar(std::unique_ptr<gui::MenuBar> bar) {
  menu_bar_ = std::move(bar);
}

void Application::AddMenuHandler(const std::string& item_name, MenuHandler handler) {
  menu_handlers_[item_name] = std::move(handler);
}

bool Application::HasMenuHandler(std::string_view item_name) const {
  return menu_handlers_.find(item_name) != menu_handlers_.end();
}

void Application::WithFontList(std::function<void()> menu_work) {
  font_list_work_.push_back(std::move(menu_work));
  // Runs the whole queue, not just the new entry, so earlier work still comes first.
  if (backend_.FontsAtHand()) DoFontListWork();
}

void Application::DoFontListWork() {
  if (font_list_work_.empty()) return;
  Dispatch running;
  auto work = std::move(font_list_work_);
  // Work that queues more work adds to this emptied list, not to the one being walked.
  font_list_work_.clear();
  for (auto& w : work) w();
}

void Application::EnableMenuItemsPass() {
  if (!menu_bar_) return;
  Dispatch running;
  DoFontListWork();
  // Menus (items with items) and separators keep their state; every command starts from its
  // AutoEnable.
  menu_bar_->ForEach([](MenuItem& item) {
    if (item.Count() == 0 && !item.IsSeparator()) item.SetEnabled(item.AutoEnable());
  });
  if (Window* front = FrontWindow()) {
    front->EnableMenuItems();
    menu_bar_->ForEach([&](MenuItem& item) {
      if (front->FindMenuHandler(item.Name())) item.Enable();
    });
  }
  EnableMenuItems();
  menu_bar_->ForEach([&](MenuItem& item) {
    if (HasMenuHandler(item.Name())) item.Enable();
  });
}

Application::ModalLoop::ModalLoop(Window* window) {
  if (auto* app = Current()) app->modal_.push_back(window);
}

Application::ModalLoop::~ModalLoop() {
  // Pops the last entry without checking whose it is, so modal loops must end in the reverse order
  // of their start.
  if (auto* app = Current(); app && !app->modal_.empty()) app->modal_.pop_back();
}

bool Application::TakesInput(const Window& window, const RectControl* control) const {
  // Tested before the modal stack: a visible sheet blocks its parent even when that parent is the
  // innermost modal window.
  for (auto& w : windows_) {
    if (w->SheetParent() == &window && w->Visible() && !w->Closed()) return false;
  }
  if (modal_.empty() || modal_.back() == &window) return true;
  if (!control) return window.ActsDuringModal();
  return control->ActsDuringModal();
}

bool Application::DialogUp() const {
  if (!modal_.empty()) return true;
  for (auto& w : windows_) {
    if (w->SheetParent() && w->Visible() && !w->Closed()) return true;
  }
  return false;
}

bool Application::Choose(MenuItem& item) {
  if (InModalLoop()) return false;
  Dispatch running;
  EnableMenuItemsPass();
  if (!item.Enabled()) return false;
  bool ran = false;
  if (Window* front = FrontWindow()) {
    if (const auto* h = front->FindMenuHandler(item.Name())) {
      ran = true;
      // A copy, because the handler may rebind its own name and so destroy the stored function
      // while it runs.
      MenuHandler handler = *h;
      if (handler(item)) return true;
    }
  }
  auto it = menu_handlers_.find(item.Name());
  if (it != menu_handlers_.end()) {
    ran = true;
    MenuHandler handler = it->second;
    handler(item);
  }
  return ran;
}

bool Application::Choose(std::string_view item_name, int index) {
  if (!menu_bar_) return false;
  // Done before the lookup, as this work may change the menus and so the item that is found.
  DoFontListWork();
  MenuItem* item = menu_bar_->Find(item_name, index);
  return item && Choose(*item);
}

bool Application::Shortcut(std::string_view shortcut) {
  if (!menu_bar_) return false;
  DoFontListWork();
  MenuItem* item = menu_bar_->FindShortcut(shortcut);
  return item && Choose(*item);
}

}  // namespace gui
