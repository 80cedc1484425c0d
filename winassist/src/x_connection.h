// One short-lived connection to the X server, opened per call: the library keeps no state
// between calls. XCB reports a failed request on that request alone, so a window that vanishes
// between two requests gives an empty answer instead of ending the process.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace winassist {

// The atoms the library speaks, interned together in one round trip.
enum class Atom : size_t {
  NetSupported,
  NetWorkarea,
  NetCurrentDesktop,
  NetActiveWindow,
  NetClientList,
  NetWmPid,
  NetWmState,
  NetWmStateAbove,
  NetWmStateFullscreen,
  WmState,
  WmProtocols,
  WmTakeFocus,
  WmHints,
  WmTransientFor,
  Count
};

class XConnection {
 public:
  // Empty when there is no display to talk to.
  static std::optional<XConnection> open();

  xcb_connection_t* get() const { return conn_.get(); }
  xcb_window_t root() const { return root_; }
  uint16_t screenWidth() const { return width_; }
  uint16_t screenHeight() const { return height_; }
  xcb_atom_t atom(Atom which) const { return atoms_[static_cast<size_t>(which)]; }

  // A property's 32-bit items, empty when it is missing, of another type or another format.
  std::vector<uint32_t> cardinals(xcb_window_t window, Atom property, xcb_atom_t type) const;

 private:
  struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
  };
  std::unique_ptr<xcb_connection_t, Disconnect> conn_;
  xcb_window_t root_ = XCB_NONE;
  uint16_t width_ = 0;
  uint16_t height_ = 0;
  xcb_atom_t atoms_[static_cast<size_t>(Atom::Count)] = {};
};

// Owns one reply, event or error that XCB allocated with malloc.
struct FreeWithFree {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Owned = std::unique_ptr<T, FreeWithFree>;
template <typename T>
Owned<T> own(T* raw) {
  return Owned<T>(raw);
}

}  // namespace winassist
