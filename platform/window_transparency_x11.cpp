/*
 * Publishes a window's opacity as a property on the X server, where other clients can read it. The
 * factory opens a connection of its own, asks once for the property's atom and hands both to the
 * object, which closes the connection when it goes. Each level change then waits for the server's
 * answer, so it costs a round trip.
 */
#include "platform/window_transparency_x11.h"

#include <xcb/xcb.h>
#include <cstdlib>

namespace platform {
namespace {

class X11WindowTransparency : public WindowTransparency {
 public:
  X11WindowTransparency(xcb_connection_t* connection, xcb_atom_t opacity)
      : connection_(connection), opacity_(opacity) {}
  ~X11WindowTransparency() override { xcb_disconnect(connection_); }

  // Nothing to prepare: the property alone makes a window translucent under a compositor.
  bool make_transparent(WindowHandle window) override { return window != 0; }

  bool set_transparency(WindowHandle window, int32_t level) override {
    // X ids have 32 bits while a handle has 64: unchecked, 0x100000005 would be cut down to window
    // 5.
    if (window == 0 || window > 0xFFFFFFFFu) return false;
    // Opacity 1 becomes 0xFFFFFFFF, the largest cardinal; fractions are cut off, not rounded.
    const uint32_t value = uint32_t(opacity_for_level(level) * 0xFFFFFFFFu);
    // Checked, so a window that is gone is a plain false, never an error elsewhere.
    xcb_generic_error_t* error = xcb_request_check(
        connection_,
        xcb_change_property_checked(connection_, XCB_PROP_MODE_REPLACE, xcb_window_t(window),
                                    opacity_, XCB_ATOM_CARDINAL, 32, 1, &value));
    std::free(error);
    return error == nullptr;
  }

 private:
  xcb_connection_t* connection_;
  xcb_atom_t opacity_;
};

}  // namespace

std::unique_ptr<WindowTransparency> make_x11_window_transparency(const char* display) {
  if (!display && !std::getenv("DISPLAY")) return nullptr;
  xcb_connection_t* c = xcb_connect(display, nullptr);
  // xcb_connect never answers null: a failed connection is still an object that has to be
  // disconnected.
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return nullptr;
  }
  static constexpr char kName[] = "_NET_WM_WINDOW_OPACITY";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
  if (!atom) {
    xcb_disconnect(c);
    return nullptr;
  }
  const xcb_atom_t opacity = atom->atom;
  std::free(atom);
  return std::make_unique<X11WindowTransparency>(c, opacity);
}

}  // namespace platform
