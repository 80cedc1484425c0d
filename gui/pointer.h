#pragma once
#include <string>

namespace gui {

class Application;
class Window;

// The mouse pointer over the whole screen: where it is and whether the button is down (what
// System.MouseX, MouseY and MouseDown read). Input fed here in screen coordinates is routed to the
// topmost window under the pointer; a press keeps its window until the release, wherever the
// pointer goes meanwhile. Leaving a window raises its MouseExit (controls first) before the next
// window's MouseEnter.
class Pointer {
 public:
  explicit Pointer(Application& app) : app_(app) {}

  int X() const { return x_; }
  int Y() const { return y_; }
  bool IsDown() const { return down_; }

  void MoveTo(int x, int y);
  // The same where the platform tells which window is under the pointer (its own stacking, which
  // the program's order of windows need not match).
  void MoveTo(int x, int y, Window& under);
  void Press();
  void Release();
  // A window goes away or is hidden: forget it.
  void Forget(Window* window);

 private:
  void MoveOver(int x, int y, Window* w);

  Application& app_;
  int x_ = 0, y_ = 0;
  bool down_ = false;
  Window* over_ = nullptr;
  Window* grab_ = nullptr;
};

// The system object: the pointer and the font list.
struct System {
  static int MouseX();
  static int MouseY();
  static bool MouseDown();
  static int FontCount();
  static std::string Font(int i);
};

}  // namespace gui
