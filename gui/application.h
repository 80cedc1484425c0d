#pragma once
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "gui/backend.h"
#include "gui/clock.h"
#include "gui/event_loop.h"
#include "gui/menu.h"
#include "gui/pointer.h"

namespace gui {

class Window;
class RectControl;
class SoundOutput;

// The one application object of a program: the event loop on its clock, the windows (front
// first), the menu bar and the handlers bound to menu items by name. A program subclasses it and
// overrides Open and EnableMenuItems. Constructing a second one while one exists is a
// programming error (abort).
//
// Start-up: create the application, give it its menu bar, bind menu handlers, create the default
// window (its Open is held back), then Run(): the loop delivers the application's Open, then the
// held-back windows' Opens (controls' first), in creation order, and serves events until Quit.
class Application {
 public:
  Application(Backend& backend, Clock& clock);
  virtual ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Current();

  Backend& Platform() { return backend_; }
  Clock& Time() { return clock_; }
  EventLoop& Loop() { return loop_; }
  Pointer& Mouse() { return pointer_; }

  // ---- life
  // Delivers the Open events (once); Run() does it first.
  void Start();
  bool Started() const { return started_; }
  // Start(), then the loop until Quit. Answers the exit status (0).
  int Run();
  // Closes every window (each may refuse through CancelClose(True), which cancels the quit) and
  // unwinds every running loop, nested ones included. A Quit asked while one is under way does
  // nothing (the Close event of a window closed by the quit may ask again). False when cancelled.
  bool Quit();
  bool Quitting() const { return quitting_; }

  // ---- windows
  // Open (not closed) windows, front first; floating windows (Frame 7) ahead of the rest.
  std::vector<Window*> Windows() const;
  Window* FrontWindow() const;
  // The first window created before the loop started.
  Window* DefaultWindow() const { return default_window_; }
  // The open window under a screen point (topmost: floating windows above the others, the program's
  // windows in front of those of OwnWindowsInFront), or null.
  Window* WindowAt(int x, int y) const;

  // ---- modal loops and sheets
  // While a modal loop runs (a modal window's, or a dialog of the desktop's: a file dialog, a
  // message box), the user's input reaches only the innermost modal window and, of the other
  // windows, the controls that ActsDuringModal; no menu item can be chosen. A visible sheet keeps
  // the input from the window it is attached to, and from that window only.
  class ModalLoop {
   public:
    // `window` is null for a dialog of the desktop's.
    explicit ModalLoop(Window* window);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
  };
  bool InModalLoop() const { return !modal_.empty(); }
  // A modal loop runs or a sheet is shown: some window of the program waits for an answer.
  bool DialogUp() const;
  // A menu of the program's is open (the backend tells): the user is choosing a command.
  void SetMenuOpen(bool open) { menu_open_ = open; }
  bool MenuOpen() const { return menu_open_; }
  // Whether the user's input reaches `control` of `window` now (null: the window itself).
  bool TakesInput(const Window& window, const RectControl* control = nullptr) const;

  // ---- menus
  void SetMenuBar(std::unique_ptr<MenuBar> bar);
  gui::MenuBar* Menus() const { return menu_bar_.get(); }
  using MenuHandler = std::function<bool(MenuItem&)>;
  // Binds a handler to every item named `item_name`, items added later included.
  void AddMenuHandler(const std::string& item_name, MenuHandler handler);
  template <class T, class R>
  void AddMenuHandler(const std::string& item_name, T* obj, R (T::*fn)()) {
    AddMenuHandler(item_name,
                   [obj, fn](MenuItem&) { return Answer<R>([&] { return (obj->*fn)(); }); });
  }
  // A handler of clones: receives the chosen item's Index.
  template <class T, class R>
  void AddMenuHandler(const std::string& item_name, T* obj, R (T::*fn)(int)) {
    AddMenuHandler(item_name, [obj, fn](MenuItem& item) {
      return Answer<R>([&] { return (obj->*fn)(item.Index()); });
    });
  }
  bool HasMenuHandler(std::string_view item_name) const;
  // Menu work that reads the font list: done now when the backend has the list at hand, else
  // left until the menus are next read (the enabling pass, a choice, a shortcut), so that no window
  // waits for the list. Every reader of the menus finds it done, in the order it was asked for.
  void WithFontList(std::function<void()> menu_work);
  // The menu-enabling pass (a backend runs it before it shows a menu): every item with AutoEnable
  // is enabled and every other disabled; the front window's EnableMenuItems and its bound items'
  // Enable; the application's EnableMenuItems; then every item whose name has a handler bound here
  // is asked to Enable itself.
  void EnableMenuItemsPass();
  // The user chooses an item: runs the enabling pass, then, when the item is enabled, the front
  // window's handler for its name and, unless that answered True, the application's. Answers
  // whether a handler ran. Nothing is chosen while a modal loop runs.
  bool Choose(MenuItem& item);
  bool Choose(std::string_view item_name, int index = -1);
  // A keyboard shortcut ("Cmd+Q"): chooses the item that carries it.
  bool Shortcut(std::string_view shortcut);

  // ---- platform hooks
  using TransparencyHook = std::function<bool(Window&, int level)>;
  void SetTransparencyHook(TransparencyHook hook) { transparency_ = std::move(hook); }
  const TransparencyHook& Transparency() const { return transparency_; }
  void SetSoundOutput(SoundOutput* output) { sound_output_ = output; }
  SoundOutput* Sounds() const { return sound_output_; }
  // Where pictures and sounds are looked up by resource id ("<id>.<ext>").
  void SetResourceFolder(std::string path) { resource_folder_ = std::move(path); }
  const std::string& ResourceFolder() const { return resource_folder_; }

  // ---- handlers running: a window closed meanwhile is destroyed once none runs any more
  class Dispatch {
   public:
    Dispatch();
    ~Dispatch();
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;
  };
  int DispatchDepth() const { return dispatch_depth_; }

 protected:
  virtual void Open() {}
  virtual void EnableMenuItems() {}

 private:
  friend class Window;
  template <class W, class... A>
  friend W& Create(A&&... args);
  template <class R, class F>
  static bool Answer(F&& call) {
    if constexpr (std::is_void_v<R>) {
      call();
      return false;
    } else {
      return static_cast<bool>(call());
    }
  }
  void Adopt(std::unique_ptr<Window> window);
  void DoFontListWork();
  void BringToFront(Window& window);
  void WindowClosed(Window& window);
  void Reap();

  Backend& backend_;
  Clock& clock_;
  EventLoop loop_;
  Pointer pointer_{*this};
  bool started_ = false;
  bool quitting_ = false;
  bool starting_ = false;
  std::vector<std::unique_ptr<Window>> windows_;  // front first
  std::vector<std::unique_ptr<Window>> closed_;   // waiting for the handlers to return
  std::vector<Window*> held_opens_;
  std::vector<Window*> modal_;  // innermost last; null for a dialog of the desktop's
  bool menu_open_ = false;
  Window* default_window_ = nullptr;
  std::unique_ptr<gui::MenuBar> menu_bar_;
  std::map<std::string, MenuHandler, std::less<>> menu_handlers_;
  std::vector<std::function<void()>> font_list_work_;
  TransparencyHook transparency_;
  SoundOutput* sound_output_ = nullptr;
  std::string resource_folder_;
  int dispatch_depth_ = 0;
};

// Makes a window of class W and runs its creation protocol (see Window).
template <class W, class... A>
W& Create(A&&... args) {
  if (!Application::Current()) std::abort();  // windows belong to the application: create it first
  auto owned = std::make_unique<W>(std::forward<A>(args)...);
  W& w = *owned;
  Application::Current()->Adopt(std::move(owned));
  w.Construct();
  return w;
}

// The single-instance accessor: the open window of class W, created on first use; a window that
// was closed is forgotten at once, so the next call creates a new one.
template <class W>
W& Instance() {
  for (Window* w : Application::Current()->Windows()) {
    if (auto* found = dynamic_cast<W*>(w)) return *found;
  }
  return Create<W>();
}

// The open window of class W, if any (never creates one).
template <class W>
W* Existing() {
  for (Window* w : Application::Current()->Windows()) {
    if (auto* found = dynamic_cast<W*>(w)) return found;
  }
  return nullptr;
}

}  // namespace gui
