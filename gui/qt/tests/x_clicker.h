#pragma once
#include <cstdint>
#include <string>

namespace qttest {

// The user's hand on a real X server: left clicks and the wheel through XTest pointer events on a
// connection of its own, and who holds the keyboard focus. (Kept apart from Qt: X11's macros clash
// with it.)
class XClicker {
 public:
  explicit XClicker(const std::string& display);
  ~XClicker();
  XClicker(const XClicker&) = delete;
  XClicker& operator=(const XClicker&) = delete;

  bool ok() const { return display_ != nullptr; }
  void Click(int x, int y);
  // The right button clicked at (x, y).
  void RightClick(int x, int y);
  // The pointer moved to (x, y), no button pressed.
  void Move(int x, int y);
  // The wheel turned `notches` steps at (x, y): down when positive, up when negative.
  void Wheel(int x, int y, int notches);
  uint32_t Focus();

 private:
  void* display_ = nullptr;
};

}  // namespace qttest
