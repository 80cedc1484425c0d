// Kept apart: X11 headers define macros that clash with the rest of Qt's.
#include "gui/qt/x11_sync.h"

#include <QGuiApplication>

#if defined(QB_HAVE_XCB)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#endif

namespace gui::qt {

void SyncWithServer() {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  auto* app = qGuiApp;
  if (!app) return;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;
  xcb_connection_t* c = x11->connection();
  // A round trip: its reply comes only after everything sent before it was handled.
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#endif
}

}  // namespace gui::qt
