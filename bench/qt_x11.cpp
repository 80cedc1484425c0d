/*
 * Times the first drawing into windows over its own X connection. The constructor subscribes to
 * the root window's children; both waits then run Pump, which sorts events into shared state: a
 * first damage time per window and the last window mapped under the wanted title. Events are read
 * only during a wait, so a time says when Pump read the event, and drawing seen during WaitMapped
 * is already recorded for WaitDrawn. Check ok() before waiting.
 */
#include "qt_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <cstdio>
#include <cstring>

namespace qtbench {

MapWatcher::MapWatcher(const std::string& display) {
  Display* d = nullptr;
  // 100 tries with 10 ms pauses give the display about a second to come up.
  for (int i = 0; i < 100 && !d; ++i) {
    d = XOpenDisplay(display.c_str());
    if (!d) poll(nullptr, 0, 10);
  }
  if (!d) {
    std::fprintf(stderr, "MapWatcher: cannot open %s\n", display.c_str());
    return;
  }
  int error_base = 0;
  if (!XDamageQueryExtension(d, &damage_event_, &error_base)) damage_event_ = -1;
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  // The round trip ensures the server has the selection before any later window is created.
  XSync(d, False);
  display_ = d;
}

MapWatcher::~MapWatcher() {
  if (display_) XCloseDisplay(static_cast<Display*>(display_));
}

bool MapWatcher::Pump(int timeout_ms, const std::function<bool()>& done) {
  auto* d = static_cast<Display*>(display_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == CreateNotify && damage_event_ >= 0) {
        // Before the client can draw: it maps the window first, and draws once it is exposed.
        XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
        XFlush(d);
      } else if (damage_event_ >= 0 && e.type == damage_event_ + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(e);
        // try_emplace keeps the earliest time; later damage to the same window changes nothing.
        drawn_.try_emplace(damage.drawable, std::chrono::steady_clock::now());
      } else if (e.type == MapNotify) {
        char* name = nullptr;
        bool match = XFetchName(d, e.xmap.window, &name) && name && title_ == name;
        if (name) XFree(name);
        if (match) mapped_ = e.xmap.window;
      }
      if (done()) return true;
    }
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    // Wakes after 5 ms even without events, so the deadline is still checked.
    poll(&p, 1, 5);
  }
  return true;
}

unsigned long MapWatcher::WaitMapped(const std::string& title, int timeout_ms) {
  title_ = title;
  mapped_.reset();
  if (!Pump(timeout_ms, [&] { return mapped_.has_value(); })) return 0;
  return *mapped_;
}

std::optional<MapWatcher::Time> MapWatcher::WaitDrawn(unsigned long window, int timeout_ms) {
  if (damage_event_ < 0) return std::nullopt;
  if (!Pump(timeout_ms, [&] { return drawn_.count(window) > 0; })) return std::nullopt;
  return drawn_[window];
}

}  // namespace qtbench
