#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gui/binding.h"
#include "gui/color.h"
#include "gui/control.h"
#include "gui/mouse_router.h"
#include "gui/property.h"

namespace gui {

class Application;
class MenuItem;

// Keys a window reacts to by itself.
enum class Key { Return, Enter, Escape };

// A window. A program's window is a subclass that gives its design values in Layout(), creates and
// binds its controls in CreateControls() and handles the window events it needs by overriding
// them. It is made through gui::Create<W>() (or the single-instance accessor gui::Instance<W>()),
// which runs the creation protocol:
//   1. the object is constructed (its own members take their initial values);
//   2. Layout(): the window's design values;
//   3. CreateControls(): each control created, added under its name (and index), given its design
//      values, then its handlers bound (so applying design values runs no handler);
//   4. AddMenuHandlers();
//   5. the controls' Open events, in creation order, then the window's Open().
// Step 5 runs during creation once the application's loop has started; for windows created
// before (the default window), the loop runs it just after the application's Open.
//
// Sizes set by code are taken as they are (Min/Max bound only what the user does). Setting Width
// or Height to a different value raises Resized at once, inside the setter (so it nests when a
// Resized handler sizes the window again). Moved is raised only for moves the user makes.
// Close() asks CancelClose(False), raises the Close event (CloseEvent()), hides the window and
// forgets it; the object is destroyed once no handler is running any more.
class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // ---- properties
  GUI_PROPERTY(std::string, Title, "")
  GUI_PROPERTY(int, Frame, 0)
  GUI_PROPERTY(int, Placement, 0)
  GUI_PROPERTY(bool, Resizeable, true)
  GUI_PROPERTY(bool, LiveResize, true)
  GUI_PROPERTY(bool, CloseButton, true)
  GUI_PROPERTY(bool, MinimizeButton, true)
  GUI_PROPERTY(bool, MaximizeButton, true)
  GUI_PROPERTY(bool, MenuBarVisible, true)
  GUI_PROPERTY(bool, FullScreen, false)
  GUI_PROPERTY(bool, Composite, false)
  GUI_PROPERTY(bool, HasBackColor, false)
  GUI_PROPERTY(Color, BackColor, (Color{255, 255, 255}))
  GUI_PROPERTY(std::string, BalloonHelp, "")
  GUI_PROPERTY(int, MacProcId, 0)
  GUI_PROPERTY(int, MinWidth, 64)
  GUI_PROPERTY(int, MinHeight, 64)
  GUI_PROPERTY(int, MaxWidth, 32000)
  GUI_PROPERTY(int, MaxHeight, 32000)
  // The program's other windows come up in front of this one, and beside it where the screen
  // has room: a floating window whose keys type into them.
  GUI_PROPERTY(bool, OwnWindowsInFront, false)
  // A press on the window itself still acts while another window runs a modal loop: a window that
  // brings back the keys typing into that window.
  GUI_PROPERTY(bool, ActsDuringModal, false)

 public:
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);

  bool Visible() const { return visible_; }
  void SetVisible(bool v) { v ? Show() : Hide(); }
  void Show();
  void Hide();
  // How many times the program has shown the window (also when it was visible already): each show
  // brings it back in front, as it was designed, whatever the desktop made of it meanwhile.
  int Shows() const { return shows_; }
  // Shows the window and runs a nested loop until it is hidden or closed (or the program quits).
  void ShowModal();
  void ShowModalWithin(Window& parent);
  bool IsModal() const { return modal_depth_ > 0; }
  // A sheet (Frame 8) shown over `parent` with Show(): while it is visible it keeps the user's
  // input from that window, and from that window only. Call before showing it.
  void AttachTo(Window& parent) { sheet_parent_ = &parent; }
  Window* SheetParent() const { return sheet_parent_; }
  // Close as the class library does it; False when CancelClose refused.
  bool Close();
  bool Closed() const { return closed_; }
  bool Opened() const { return opened_; }

  // Transparency: 0 opaque, larger more transparent. The level is kept and handed unchanged to the
  // application's transparency hook (what the platform does with it); answers the hook's result.
  bool SetTransparency(int level);
  int Transparency() const { return transparency_; }

  // ---- controls
  // Adds a control under `name` (its Index was set before); answers it.
  Control& Add(std::unique_ptr<Control> control, std::string name);
  template <class C, class... A>
  C& New(std::string name, A&&... args) {
    auto c = std::make_unique<C>(std::forward<A>(args)...);
    C& ref = *c;
    Add(std::move(c), std::move(name));
    return ref;
  }
  // An element of a control array of a class that takes no index itself.
  template <class C, class... A>
  C& NewElement(std::string name, int index, A&&... args) {
    auto c = std::make_unique<C>(std::forward<A>(args)...);
    c->SetIndex(index);
    C& ref = *c;
    Add(std::move(c), std::move(name));
    return ref;
  }
  Control* Find(std::string_view name, int index = -1) const;
  template <class C>
  C* FindAs(std::string_view name, int index = -1) const {
    return dynamic_cast<C*>(Find(name, index));
  }
  // The control of that name and index as C; a missing control is a programming error (abort).
  template <class C>
  C& Get(std::string_view name, int index = -1) const {
    C* c = FindAs<C>(name, index);
    if (!c) std::abort();
    return *c;
  }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  Control& ControlAt(int i) const { return *controls_[i]; }
  // The elements of a control array, in creation order.
  std::vector<Control*> Elements(std::string_view name) const;

  // ---- handlers
  // Binds a member function of this window (or of any object) to a control's event by name.
  template <class T, class F>
  void Bind(Control& control, std::string_view event, T* obj, F fn) {
    control.Handlers().Bind(event, binding::Make(obj, control, fn));
  }
  template <class F>
  void Bind(Control& control, std::string_view event, F fn) {
    Bind(control, event, SelfAs(fn), fn);
  }
  // Menu handlers of this window, by item name; they run before the application's.
  using MenuHandler = std::function<bool(MenuItem&)>;
  void AddMenuHandler(const std::string& item_name, MenuHandler handler);
  const MenuHandler* FindMenuHandler(const std::string& item_name) const;

  // ---- raw input, in window coordinates (what the backend and the headless driver feed)
  MouseRouter& Mouse() { return router_; }
  // Presses Return/Enter (the Default push button) or Escape (the Cancel push button).
  bool KeyPress(Key key);
  // The user drags the window's size: each step is clamped to the Min/Max sizes and raises
  // Resizing; the end of the drag raises Resized once if the size changed. UserResize is a drag of
  // one step. They answer the size taken.
  std::pair<int, int> UserResizeStep(int w, int h);
  void UserResizeEnd();
  std::pair<int, int> UserResize(int w, int h);
  // The user moves the window: Moved follows.
  void UserMove(int left, int top);
  // The user clicks the close box (refused while the window takes no input: a sheet is attached,
  // or another window runs a modal loop).
  bool UserClose();

  // ---- events; a subclass overrides what it handles
 protected:
  friend class Application;
  friend class MouseRouter;
  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void AddMenuHandlers() {}
  virtual void Open() {}
  // True keeps the window open. app_quitting is True when the program is quitting.
  virtual bool CancelClose(bool app_quitting) {
    (void)app_quitting;
    return false;
  }
  // The Close event (named so beside the Close() method).
  virtual void CloseEvent() {}
  virtual void Resized() {}
  virtual void Resizing() {}
  virtual void Moved() {}
  virtual void MouseEnter() {}
  virtual void MouseExit() {}
  virtual void MouseMove(int x, int y) { (void)x, (void)y; }
  virtual bool MouseDown(int x, int y) {
    (void)x, (void)y;
    return false;
  }
  virtual void MouseUp(int x, int y) { (void)x, (void)y; }
  virtual void Activate() {}
  virtual void Deactivate() {}
  virtual void EnableMenuItems() {}

  void Changed();

 private:
  template <class R, class T, class... A>
  T* SelfAs(R (T::*)(A...)) {
    return static_cast<T*>(this);
  }
  // Creation protocol steps 2-4 and step 5.
  void Construct();
  void OpenNow();
  void Resize(int w, int h, bool raise);
  bool CloseWith(bool app_quitting);
  void RunModal();

  template <class W, class... A>
  friend W& Create(A&&... args);

  int left_ = 100, top_ = 100, width_ = 300, height_ = 300;
  bool visible_ = false;
  int shows_ = 0;
  bool opened_ = false;
  bool closed_ = false;
  bool closing_ = false;
  bool adopted_ = false;
  bool constructed_ = false;
  int modal_depth_ = 0;
  Window* sheet_parent_ = nullptr;
  int transparency_ = 0;
  std::pair<int, int> drag_from_{-1, -1};  // size when the user's resize began
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<RectControl*> rects_;  // creation order: the last is on top
  std::map<std::string, MenuHandler, std::less<>> menu_handlers_;
  MouseRouter router_{*this};
};

}  // namespace gui
