// Xlib's headers define macros (None, Bool, KeyPress) that clash with Qt's: they stay in here.
#include "platform/key_poster_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "platform/key_codes.h"

namespace platform {
namespace {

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
      fake(kc, down);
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
