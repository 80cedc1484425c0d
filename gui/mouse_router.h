#pragma once

namespace gui {

class Window;
class RectControl;

// The pointer inside one window, in window coordinates. Events go to the topmost control that is
// shown and enabled under the pointer (the latest created wins). Moving from one control to
// another raises MouseExit on the old one strictly before MouseEnter on the new one. A press that
// a control's MouseDown answers True to is captured: MouseUp goes to that control wherever the
// release lands, no Action follows and no Enter/Exit is raised until the release, after which the
// hover is brought up to date. A press not taken over stays with its control, and a release over
// that same control completes a click (a toggle button flips, then Action). A press on a control
// that only shows something (a label) and binds no MouseDown goes to the window. While the
// application keeps the input from the window (Application::TakesInput: a modal loop, a sheet),
// presses reach only its controls that take input then; the pointer's movement, entering and
// leaving reach the window and all its controls as at any other time.
class MouseRouter {
 public:
  explicit MouseRouter(Window& window) : window_(window) {}

  void Move(int x, int y);
  void Down(int x, int y);
  void Up(int x, int y);
  // The pointer leaves the window (or the window is hidden).
  void Leave();

  RectControl* Hovered() const { return hovered_; }
  RectControl* Captured() const { return captured_; }
  bool Inside() const { return inside_; }
  bool ButtonDown() const { return down_; }
  // Drops the pointer's state without raising anything (the window was hidden or closed).
  void Reset();

  // The control under the pointer, whether or not a press on it acts now.
  RectControl* HitTest(int x, int y) const;
  // Whether a press on `control` (null: on the window itself) acts now.
  bool TakesPress(const RectControl* control) const;

 private:
  void Hover(RectControl* target);

  Window& window_;
  RectControl* hovered_ = nullptr;
  RectControl* pressed_ = nullptr;
  RectControl* captured_ = nullptr;
  bool window_pressed_ = false;
  bool inside_ = false;
  bool down_ = false;
};

}  // namespace gui
