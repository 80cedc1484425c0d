/*
 * Opens the display named by DISPLAY, finds the chosen screen's root and size, interns the atoms,
 * and reads 32-bit properties through them. open() hands out a connection only when all of that
 * worked, so cardinals() can count on a filled atom table.
 */
#include "winassist/src/x_connection.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace winassist {

namespace {

// The order must match the Atom enum: open() stores each result by index and atom() looks it up by
// enum value.
constexpr std::array<std::string_view, static_cast<size_t>(Atom::Count)> kAtomNames = {
    "_NET_SUPPORTED",     "_NET_WORKAREA",       "_NET_CURRENT_DESKTOP",
    "_NET_ACTIVE_WINDOW", "_NET_CLIENT_LIST",    "_NET_WM_PID",
    "_NET_WM_STATE",      "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_FULLSCREEN",
    "WM_STATE",           "WM_PROTOCOLS",        "WM_TAKE_FOCUS",
    "WM_HINTS",           "WM_TRANSIENT_FOR",
};

}  // namespace

std::optional<XConnection> XConnection::open() {
  // An empty DISPLAY means none; xcb_connect would otherwise fall back to a default.
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return std::nullopt;
  int screenNumber = 0;
  XConnection x;
  x.conn_.reset(xcb_connect(display, &screenNumber));
  // xcb_connect reports failure through a non-null connection in an error state, so the pointer
  // alone proves nothing.
  if (!x.conn_ || xcb_connection_has_error(x.conn_.get()) != 0) return std::nullopt;

  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(x.conn_.get()));
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) return std::nullopt;
  x.root_ = it.data->root;
  x.width_ = it.data->width_in_pixels;
  x.height_ = it.data->height_in_pixels;

  std::array<xcb_intern_atom_cookie_t, kAtomNames.size()> cookies;
  for (size_t i = 0; i < kAtomNames.size(); ++i) {
    cookies[i] = xcb_intern_atom(x.conn_.get(), 0, static_cast<uint16_t>(kAtomNames[i].size()),
                                 kAtomNames[i].data());
  }
  for (size_t i = 0; i < kAtomNames.size(); ++i) {
    auto reply = own(xcb_intern_atom_reply(x.conn_.get(), cookies[i], nullptr));
    if (!reply) return std::nullopt;
    x.atoms_[i] = reply->atom;
  }
  return x;
}

std::vector<uint32_t> XConnection::cardinals(xcb_window_t window, Atom property,
                                             xcb_atom_t type) const {
  // The 4096 counts 32-bit units, so a longer property is cut to its first 4096 items.
  auto reply = own(xcb_get_property_reply(
      conn_.get(), xcb_get_property(conn_.get(), 0, window, atom(property), type, 0, 4096),
      nullptr));
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  // XCB gives the length in bytes; four make one item.
  size_t count = static_cast<size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return std::vector<uint32_t>(data, data + count);
}

}  // namespace winassist
