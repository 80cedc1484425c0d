// Xlib's headers define macros (None, Bool) that clash with others: they stay in here.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

#include "platform/tests/key_receiver.h"

namespace platform::test_support {
namespace {

// The server's Num Lock through a connection of its own; `act` gets the display and the real
// modifiers that Num Lock sets (0 for a keymap without it).
template <typename Act>
auto with_num_lock(const std::string& display, Act act) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return act(nullptr, 0u);
  const unsigned mask = XkbKeysymToModifiers(d, XK_Num_Lock);
  auto result = act(d, mask);
  XCloseDisplay(d);
  return result;
}

}  // namespace

bool num_lock(const std::string& display) {
  return with_num_lock(display, [](Display* d, unsigned mask) {
    XkbStateRec state;
    return d && mask != 0 && XkbGetState(d, XkbUseCoreKbd, &state) == Success &&
           (state.locked_mods & mask) == mask;
  });
}

void set_num_lock(const std::string& display, bool on) {
  with_num_lock(display, [on](Display* d, unsigned mask) {
    if (d && mask != 0) {
      XkbLockModifiers(d, XkbUseCoreKbd, mask, on ? mask : 0);
      XSync(d, False);
    }
    return 0;
  });
}

}  // namespace platform::test_support
