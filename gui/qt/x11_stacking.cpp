// Kept apart: X11 headers define macros that clash with the rest of Qt's.
#include "gui/qt/x11_stacking.h"

#include <QGuiApplication>

#if defined(QB_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#endif

namespace gui::qt {

#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

xcb_connection_t* QtConnection() {
  auto* app = qGuiApp;
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

void WriteTransientFor(xcb_connection_t* c, uint64_t window, xcb_window_t parent) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parent);
  xcb_flush(c);
}

// The atoms named, asked together (one round trip).
template <size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* c, const std::array<const char*, N>& names) {
  std::array<xcb_intern_atom_cookie_t, N> asked;
  for (size_t i = 0; i < N; ++i)
    asked[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(names[i])), names[i]);
  std::array<xcb_atom_t, N> atoms{};
  for (size_t i = 0; i < N; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, asked[i], nullptr);
    atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
  }
  return atoms;
}

}  // namespace
#endif

void SetTransientFor(uint64_t window, uint64_t parent) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window || !parent) return;
  WriteTransientFor(c, window, static_cast<xcb_window_t>(parent));
#else
  (void)window, (void)parent;
#endif
}

void SetTransientForGroup(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return;
  WriteTransientFor(c, window, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root);
#else
  (void)window;
#endif
}

bool WindowManagerMaximised(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return false;
  const auto atoms = Atoms<4>(c, {"_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                                  "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"});
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window), atoms[0], XCB_ATOM_ATOM, 0, 64),
      nullptr);
  bool maximised = false;
  if (reply && reply->format == 32) {
    const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count; ++i) {
      if (std::find(atoms.begin() + 1, atoms.end(), states[i]) != atoms.end()) maximised = true;
    }
  }
  free(reply);
  return maximised;
#else
  (void)window;
  return false;
#endif
}

}  // namespace gui::qt
