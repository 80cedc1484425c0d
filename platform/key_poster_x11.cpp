// Xlib's headers define macros (None, Bool, KeyPress) that clash with Qt's: they stay in here.
#include "platform/key_poster_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/key_codes.h"

namespace platform {
namespace {

// The keypad keys that Num Lock switches between a digit (or the decimal point) and a cursor key:
// keypad 0 to 9 and the decimal point.
constexpr std::array<int32_t, 11> kNumLockKeys = {0x52, 0x53, 0x54, 0x55, 0x56, 0x57,
                                                  0x58, 0x59, 0x5B, 0x5C, 0x41};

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

  void post_key(int32_t mac_code, bool down) override { post(mac_code, {down}); }

  void press_key(int32_t mac_code) override { post(mac_code, {true, false}); }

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

  // The halves (down, up) of one key, in order.
  void post(int32_t mac_code, std::initializer_list<bool> halves) {
    const unsigned kc = keycode_of(mac_code);
    if (kc == 0) return;
    if (std::find(kNumLockKeys.begin(), kNumLockKeys.end(), mac_code) != kNumLockKeys.end()) {
      fake_keypad(kc, halves);
    } else if (mac_code == kMacCapsLock) {
      // The server keeps Caps Lock locked between a press and the next one: each half of the
      // keyboard's latch is one whole press, so down locks and up unlocks.
      for (size_t i = 0; i < halves.size(); ++i) {
        fake(kc, true);
        fake(kc, false);
      }
    } else {
      for (const bool down : halves) fake(kc, down);
    }
    XFlush(display_);
  }

  // A key event, and which keys are held down after it.
  void fake(unsigned kc, bool down) {
    XTestFakeKeyEvent(display_, kc, down ? 1 : 0, CurrentTime);
    const auto at = std::find(held_.begin(), held_.end(), kc);
    if (down && at == held_.end()) held_.push_back(kc);
    if (!down && at != held_.end()) held_.erase(at);
  }

  struct Change {
    unsigned num_lock = 0;       // the modifiers Num Lock sets, when it is to be switched
    unsigned locked = 0;         // those of them locked now
    std::vector<unsigned> lift;  // held keys to lift
  };

  // A keypad digit or decimal point types itself whatever the user's Num Lock and the held
  // modifiers: its digit is what the keymap gives it with Num Lock alone. Where the present state
  // gives something else (a cursor key: the usual keypad type gives the digit only with Num Lock
  // and without Shift), Num Lock is locked the other way, or the keys this poster holds whose
  // modifiers the key's type looks at are lifted, or both, whichever is the least that gives the
  // digit, for this key alone; then all is put back. The server handles the requests in order, so
  // the key's events carry the changed state, Num Lock is as it was found and a latched Shift is
  // held again for the keys that follow.
  void fake_keypad(unsigned kc, std::initializer_list<bool> halves) {
    const Change change = change_for_digit(kc);
    for (const unsigned held : change.lift) fake(held, false);
    if (change.num_lock)
      XkbLockModifiers(display_, XkbUseCoreKbd, change.num_lock, change.locked ^ change.num_lock);
    for (const bool down : halves) fake(kc, down);
    if (change.num_lock) XkbLockModifiers(display_, XkbUseCoreKbd, change.num_lock, change.locked);
    for (const unsigned held : change.lift) fake(held, true);
  }

  // The least change of the server's present state that makes keypad key `kc` type its digit;
  // none when it types it already or nothing within reach would. The keymap is read afresh: the
  // user may change it at any time.
  Change change_for_digit(unsigned kc) {
    const Keymap xkb(
        XkbGetMap(display_, XkbKeyTypesMask | XkbKeySymsMask | XkbModifierMapMask, XkbUseCoreKbd));
    XkbStateRec state;
    if (!xkb || XkbGetState(display_, XkbUseCoreKbd, &state) != Success) return {};
    const unsigned num_lock = num_lock_modifiers(xkb.get());
    const KeySym digit = keysym_in(xkb.get(), kc, XkbBuildCoreState(num_lock, state.group));
    if (digit == NoSymbol) return {};

    unsigned looked_at = 0;
    for (int group = 0; group < XkbKeyNumGroups(xkb.get(), kc); ++group)
      looked_at |= XkbKeyKeyType(xkb.get(), kc, group)->mods.mask;
    Change change;
    unsigned lifted = 0;
    for (const unsigned held : held_) {
      const unsigned mods = xkb->map->modmap[held];
      if (mods & looked_at & state.mods) {
        change.lift.push_back(held);
        lifted |= mods;
      }
    }
    for (const bool lift : {false, true}) {
      if (lift && change.lift.empty()) break;
      for (const unsigned switched : {0u, num_lock}) {
        const unsigned mods = (state.mods & ~(lift ? lifted : 0)) ^ switched;
        if (keysym_in(xkb.get(), kc, XkbBuildCoreState(mods, state.group)) != digit) continue;
        if (!lift) change.lift.clear();
        change.num_lock = switched;
        change.locked = state.locked_mods & switched;
        return change;
      }
    }
    return {};
  }

  Display* display_;
  std::vector<unsigned> held_;  // keys posted down and not yet up, in the order pressed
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
