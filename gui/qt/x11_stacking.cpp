// Kept apart: X11 headers define macros that clash with the rest of Qt's.
#include "gui/qt/x11_stacking.h"

#include <QGuiApplication>

#if defined(QB_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QtGui/qguiapplication_platform.h>
#endif

namespace gui::qt {

void SetTransientFor(uint64_t window, uint64_t parent) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  auto* app = qGuiApp;
  if (!app || !window || !parent) return;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  const auto id = static_cast<xcb_window_t>(parent);
  xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &id);
  xcb_flush(x11->connection());
#else
  (void)window, (void)parent;
#endif
}

}  // namespace gui::qt
