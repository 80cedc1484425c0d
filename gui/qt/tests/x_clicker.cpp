/*
 * Fakes pointer input on an X connection of its own: the gestures queue XTest events and end in
 * XSync, so the server has processed them on return. Only the destructor checks for a failed open,
 * so ok() must hold before other calls.
 */
#include "gui/qt/tests/x_clicker.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qttest {

XClicker::XClicker(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}

XClicker::~XClicker() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

namespace {
void ClickWith(void* display, unsigned int button, int x, int y) {
  auto* d = static_cast<Display*>(display);
  // Button events carry no position, so the pointer must get there first; -1 means the screen it
  // is on.
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, button, True, CurrentTime);
  XTestFakeButtonEvent(d, button, False, CurrentTime);
  XSync(d, False);
}
}  // namespace

void XClicker::Click(int x, int y) {
  ClickWith(display_, 1, x, y);
}

void XClicker::RightClick(int x, int y) {
  ClickWith(display_, 3, x, y);
}

void XClicker::Move(int x, int y) {
  auto* d = static_cast<Display*>(display_);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XSync(d, False);
}

void XClicker::Wheel(int x, int y, int notches) {
  auto* d = static_cast<Display*>(display_);
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  const unsigned int button = notches > 0 ? 5 : 4;  // X's wheel down and up
  // -3 gives three press and release pairs of button 4; 0 only moves the pointer.
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    XTestFakeButtonEvent(d, button, True, CurrentTime);
    XTestFakeButtonEvent(d, button, False, CurrentTime);
  }
  XSync(d, False);
}

uint32_t XClicker::Focus() {
  Window w = 0;
  int revert = 0;
  // Waits for the server's reply, which can be None or PointerRoot instead of a real window.
  XGetInputFocus(static_cast<Display*>(display_), &w, &revert);
  return static_cast<uint32_t>(w);
}

}  // namespace qttest
