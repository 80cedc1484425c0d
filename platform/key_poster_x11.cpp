// Xlib's headers define macros (None, Bool, KeyPress) that clash with Qt's: they stay in here.
#include "platform/key_poster_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <memory>

#include "platform/key_codes.h"

namespace platform {
namespace {

// The keypad keys that Num Lock switches between a digit (or the decimal point) and a cursor key:
// keypad 0 to 9 and the decimal point.
constexpr std::array<int32_t, 11> kNumLockKeys = {0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
                                                  0x58, 0x59, 0x5B, 0x5C, 0x41};

bool is_cursor_keypad_keysym(KeySym sym) {
  return sym >= XK_KP_Home && sym <= XK_KP_Delete;
}

struct FreeKeymap {
  void operator()(XkbDescPtr xkb) const { XkbFreeKeyboard(xkb, 0, True); }
};
using Keymap = std::unique_ptr<XkbDescRec, FreeKeymap>;

// The keysym a key gives in a core state (modifiers and group).
KeySym keysym_in(XkbDescPtr xkb, unsigned kc, unsigned state) {
  unsigned consumed = 0;
  KeySym sym = NoSymbol;
  if (!XkbTranslateKeyCode(xkb, static_cast<KeyCode>(kc), state, &consumed, &sym)) return NoSymbol;
  return sym;
}

// The real modifiers that Num Lock's key sets in the keymap; 0 for a keymap without Num Lock.
unsigned num_lock_modifiers(XkbDescPtr xkb) {
  unsigned mods = 0;
  for (int kc = xkb->min_key_code; kc <= xkb->max_key_code; ++kc) {
    const int count = XkbKeyNumSyms(xkb, kc);
    const KeySym* syms = XkbKeySymsPtr(xkb, kc);
    if (std::find(syms, syms + count, KeySym{XK_Num_Lock}) != syms + count)
      mods |= xkb->map->modmap[kc];
  }
  return mods;
}

class X11KeyPoster : public KeyPoster {
 public:
  explicit X11KeyPoster(Display* display) : display_(display) {
    XDisplayKeycodes(display_, &min_keycode_, &max_keycode_);
  }
  ~X11KeyPoster() override { XCloseDisplay(display_); }

  void post_key(int32_t mac_code, bool down) override {
    if (mac_code == kMacCapsLock) {
      // The server keeps Caps Lock locked between a press and the next one: each half of the
      // keyboard's latch is one whole press, so down locks and up unlocks.
      if (const unsigned kc = keycode_of(mac_code)) {
        fake(kc, true);
        fake(kc, false);
        XFlush(display_);
      }
      return;
    }
    if (const unsigned kc = keycode_of(mac_code)) {
      if (std::find(kNumLockKeys.begin(), kNumLockKeys.end(), mac_code) != kNumLockKeys.end()) {
        fake_keypad(kc, down);
      } else {
        fake(kc, down);
      }
      XFlush(display_);
    }
  }

  void press_key(int32_t mac_code) override {
    post_key(mac_code, true);
    post_key(mac_code, false);
  }

  void post_mouse_button(bool down) override {
    XTestFakeButtonEvent(display_, 1, down ? 1 : 0, CurrentTime);
    XFlush(display_);
  }

 private:
  // The X keycode to post for a Mac key code; 0 for none.
  unsigned keycode_of(int32_t mac_code) {
    switch (mac_code) {
      case kMacCommand:
      case 0x36:
        return by_keysym(XK_Control_R, mac_code);
      case kMacControl:
      case 0x3E:
        return by_keysym(XK_Control_L, mac_code);
      case kMacOption:
      case 0x3D:
        return by_keysym(XK_ISO_Level3_Shift, mac_code);
      default:
        return by_position(mac_code);
    }
  }

  // A modifier's key is looked up on the server's keymap (the user may have moved it); where the
  // keymap has none, its position in the table stands in.
  unsigned by_keysym(KeySym sym, int32_t mac_code) {
    const KeyCode kc = XKeysymToKeycode(display_, sym);
    return kc != 0 ? kc : by_position(mac_code);
  }

  unsigned by_position(int32_t mac_code) {
    const auto kc = x_keycode_of_mac(mac_code);
    // A keycode outside the server's range would be a BadValue, fatal under Xlib.
    if (!kc || int(*kc) < min_keycode_ || int(*kc) > max_keycode_) return 0;
    return *kc;
  }

  void fake(unsigned kc, bool down) { XTestFakeKeyEvent(display_, kc, down ? 1 : 0, CurrentTime); }

  // A keypad digit or decimal point types itself whatever the user's Num Lock: where the present
  // state gives its cursor key and Num Lock the other way would give the digit, Num Lock is locked
  // the other way for this one event and put back at once. The server handles the requests in
  // order, so the event carries the switched state and the user's Num Lock is as it was found.
  void fake_keypad(unsigned kc, bool down) {
    XkbStateRec state;
    const unsigned num_lock = num_lock_to_switch(kc, state);
    if (num_lock == 0) {
      fake(kc, down);
      return;
    }
    const unsigned locked = state.locked_mods & num_lock;
    XkbLockModifiers(display_, XkbUseCoreKbd, num_lock, locked ^ num_lock);
    fake(kc, down);
    XkbLockModifiers(display_, XkbUseCoreKbd, num_lock, locked);
  }

  // The modifiers Num Lock sets, when switching it makes keypad key `kc` type its digit rather
  // than its cursor key in the server's present state (filled in); 0 when it needs no switch or a
  // switch would not help. The keymap is read afresh: the user may change it at any time.
  unsigned num_lock_to_switch(unsigned kc, XkbStateRec& state) {
    const Keymap xkb(
        XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd));
    if (!xkb || XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return 0;
    const unsigned num_lock = num_lock_modifiers(xkb.get());
    const unsigned now = XkbBuildCoreState(state.mods, state.group);
    if (num_lock == 0 || !is_cursor_keypad_keysym(keysym_in(xkb.get(), kc, now))) return 0;
    const KeySym switched = keysym_in(xkb.get(), kc, now ^ num_lock);
    return switched == NoSymbol || is_cursor_keypad_keysym(switched) ? 0 : num_lock;
  }

  Display* display_;
  int min_keycode_ = 8;
  int max_keycode_ = 255;
};

}  // namespace

std::unique_ptr<KeyPoster> make_x11_key_poster(const char* display) {
  Display* d = XOpenDisplay(display);
  if (!d) return nullptr;
  int event_base, error_base, major, minor;
  if (!XTestQueryExtension(d, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(d);
    return nullptr;
  }
  return std::make_unique<X11KeyPoster>(d);
}

}  // namespace platform
