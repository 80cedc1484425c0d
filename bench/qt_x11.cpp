#include "qt_x11.h"

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace qtbench {

MapWatcher::MapWatcher(const std::string& display) {
  Display* d = nullptr;
  for (int i = 0; i < 100 && !d; ++i) {
    d = XOpenDisplay(display.c_str());
    if (!d) poll(nullptr, 0, 10);
  }
  if (!d) {
    std::fprintf(stderr, "MapWatcher: cannot open %s\n", display.c_str());
    return;
  }
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  display_ = d;
}

MapWatcher::~MapWatcher() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

unsigned long MapWatcher::WaitMapped(const std::string& title, int timeout_ms) {
  auto* d = static_cast<Display*>(display_);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != MapNotify) continue;
      char* name = nullptr;
      bool match = XFetchName(d, e.xmap.window, &name) && name && title == name;
      if (name) XFree(name);
      if (match) return e.xmap.window;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 5);
  }
  return 0;
}

}  // namespace qtbench
