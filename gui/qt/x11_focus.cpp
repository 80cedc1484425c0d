// Kept apart: X11 headers define macros that clash with the rest of Qt's.
#include "gui/qt/x11_focus.h"

#include <QGuiApplication>

#if defined(QB_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QtGui/qguiapplication_platform.h>
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <cstdlib>
#include <cstring>
#include <memory>
#endif

namespace gui::qt {

#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

// Null before the application object exists and when Qt runs on a platform other than X11. The
// connection stays Qt's own, so nothing here closes it.
xcb_connection_t* QtConnection() {
  auto* app = qGuiApp;
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Interned once for the life of the application object (its connection to the server).
struct ActiveAtomOf : QObject {
  xcb_atom_t atom = XCB_ATOM_NONE;
};

// The first call waits for a round trip to the server; later ones use the cached atom. The holder
// is a child of the application object, so the QPointer turns null when that object goes and the
// next application interns again on its own connection.
xcb_atom_t ActiveAtom(xcb_connection_t* c) {
  static QPointer<ActiveAtomOf> interned;
  if (interned) return interned->atom;
  // The length sent leaves out the terminating null: 19 bytes in the array, 18 in the request.
  const char name[] = "_NET_ACTIVE_WINDOW";
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
  interned = new ActiveAtomOf;
  interned->setParent(qGuiApp);
  interned->atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return interned->atom;
}

uint64_t ReadActive(xcb_connection_t* c) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, Root(c), ActiveAtom(c), XCB_ATOM_WINDOW, 0, 1), nullptr);
  uint64_t active = 0;
  // A property that isn't set comes back with format 0 and no value, so the result stays 0.
  if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    active = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  free(reply);
  return active;
}

// The toolkit listens to the root window's property changes itself (the work area, its settings):
// the window manager's rewrites of the active window come with them.
class ActiveWatch : public QAbstractNativeEventFilter {
 public:
  explicit ActiveWatch(std::function<void(uint64_t)> changed) : changed_(std::move(changed)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client; masking it lets both kinds match, as 156
    // & 0x7f gives 28, the property notify code.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* c = QtConnection();
    if (!c || property->window != Root(c) || property->atom != ActiveAtom(c)) return false;
    // The event names the property but doesn't carry its value, so the value is read from the
    // server here.
    changed_(ReadActive(c));
    // False lets Qt go on to handle the event itself.
    return false;
  }

 private:
  std::function<void(uint64_t)> changed_;
};

std::unique_ptr<ActiveWatch>& Watch() {
  static std::unique_ptr<ActiveWatch> watch;
  return watch;
}

}  // namespace
#endif

uint64_t ActiveWindow() {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  return c ? ReadActive(c) : 0;
#else
  return 0;
#endif
}

uint64_t InputFocus() {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c) return 0;
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
  // The server's special values pass through unchanged: 0 for no focus, 1 for focus that follows
  // the pointer's root.
  const uint64_t focus = reply ? reply->focus : 0;
  free(reply);
  return focus;
#else
  return 0;
#endif
}

void WatchActiveWindow(std::function<void(uint64_t)> changed) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  auto& watch = Watch();
  // The old watch ends before the new function is looked at, so an empty one just stops watching.
  if (watch) {
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(watch.get());
    watch.reset();
  }
  if (!changed || !QtConnection()) return;
  watch = std::make_unique<ActiveWatch>(std::move(changed));
  QCoreApplication::instance()->installNativeEventFilter(watch.get());
#else
  (void)changed;
#endif
}

bool FocusWindowOfAnother(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return false;
  const auto w = static_cast<xcb_window_t>(window);
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
  // The server refuses focus to a window that isn't viewable, which also needs its ancestors
  // mapped. A destroyed window gives no attributes and counts as unmapped.
  const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  free(attributes);
  if (!mapped) return false;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, w, XCB_CURRENT_TIME);
  // This request has no reply to wait for, so without the flush it could sit in xcb's buffer. True
  // therefore means asked for, not confirmed.
  xcb_flush(c);
  return true;
#else
  (void)window;
  return false;
#endif
}

}  // namespace gui::qt
