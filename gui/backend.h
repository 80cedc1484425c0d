#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gui {

class Application;
class Window;
class Control;
class BevelButton;
class MenuItem;

// A screen's frame and the part of it free of menu bar and docks.
struct ScreenInfo {
  int left = 0, top = 0, width = 1024, height = 768;
  int available_left = 0, available_top = 0, available_width = 1024, available_height = 768;
};

// What the model asks of the thing that puts it on screen. The model is the truth: a backend draws
// what it is told changed and feeds the user's input back through Window::Mouse(),
// Window::UserResize() and the rest, the same entry points the headless driver uses. It also
// answers what only the desktop knows (dialogs, clipboard, screens, fonts).
class Backend {
 public:
  virtual ~Backend() = default;

  // The application object was created on this backend; Detach: it is going (its windows gone),
  // and nothing of it may be used after.
  virtual void Attach(Application&) {}
  virtual void Detach(Application&) {}

  // Drawing. WindowOpened: the window object exists (its design values and controls follow, each
  // control reporting ControlChanged as it is added). WindowChanged: any property, shown, hidden.
  // WindowClosed: drop every reference to it and its controls (the object goes soon after).
  virtual void WindowOpened(Window&) {}
  virtual void WindowChanged(Window&) {}
  virtual void WindowClosed(Window&) {}
  virtual void ControlChanged(Control&) {}
  virtual void MenuChanged(MenuItem&) {}

  // A bevel button pops up its menu: the chosen row, or -1 when dismissed.
  virtual int PopUp(BevelButton& button) = 0;
  // File dialogs for a registered file type name: the chosen path, or nothing when cancelled.
  virtual std::optional<std::string> OpenDialog(const std::string& file_type) = 0;
  virtual std::optional<std::string> SaveDialog(const std::string& file_type,
                                                const std::string& default_name) = 0;
  virtual void MessageBox(const std::string& text) = 0;
  virtual void Beep() = 0;
  virtual std::string ClipboardText() = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual std::vector<ScreenInfo> Screens() = 0;
  // The font families. A desktop may still be reading them when the program starts (Fonts() then
  // waits for them): FontsAtHand() says whether Fonts() would answer without waiting.
  virtual std::vector<std::string> Fonts() = 0;
  virtual bool FontsAtHand() { return true; }

  // A modal loop ran out of work on a clock that does not wait for real (a test): the backend may
  // act for the user (answers True) or answer False, and the modal window is then hidden so the
  // loop ends instead of hanging.
  virtual bool ModalIdle(Window& modal) = 0;
};

}  // namespace gui
