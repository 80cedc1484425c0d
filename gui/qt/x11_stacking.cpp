// Kept apart: X11 headers define macros that clash with the rest of Qt's.
#include "gui/qt/x11_stacking.h"

#include <QGuiApplication>

#if defined(QB_HAVE_XCB)
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace gui::qt {

namespace {
// Counts waits, not requests: a batch of atoms adds one. It stands outside the XCB condition so
// that the getter below builds on every platform, where without X11 it stays 0.
uint64_t round_trips = 0;
}  // namespace

uint64_t WindowManagerStateRoundTrips() {
  return round_trips;
}

#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

// Null when there is no application object or Qt runs on a platform other than X11, so each public
// function tests it before sending anything. Being Qt's own connection, it keeps the requests made
// here in order with Qt's.
xcb_connection_t* QtConnection() {
  auto* app = qGuiApp;
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The iterator starts at the first screen, so this is that screen's root, whatever the number of
// screens.
xcb_window_t Root(xcb_connection_t* c) {
  return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

void WriteTransientFor(xcb_connection_t* c, uint64_t window, xcb_window_t parent) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                      XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &parent);
  // xcb only buffers requests. Without the flush the change could sit in the client until
  // something else is sent.
  xcb_flush(c);
}

// The state atoms, interned once for the life of the application object (its connection to the
// server): kept by an object the application owns, so a later application, on another server
// perhaps, interns its own.
struct StateAtoms : QObject {
  xcb_atom_t wm_state = XCB_ATOM_NONE;
  xcb_atom_t hidden = XCB_ATOM_NONE;
  xcb_atom_t state = XCB_ATOM_NONE;
  xcb_atom_t vert = XCB_ATOM_NONE;
  xcb_atom_t horz = XCB_ATOM_NONE;
  xcb_atom_t full = XCB_ATOM_NONE;
  xcb_atom_t above = XCB_ATOM_NONE;
  xcb_atom_t wm_check = XCB_ATOM_NONE;
  bool wm_seen = false;  // a window manager once found running (it is not looked for again)
};

StateAtoms& AtomsOf(xcb_connection_t* c) {
  // The QPointer turns null when the application deletes its child object, which makes the next
  // call intern afresh. A plain static pointer would be left dangling there.
  static QPointer<StateAtoms> atoms;
  if (atoms) return *atoms;
  constexpr std::array<const char*, 8> names = {
      "_NET_WM_STATE",     "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
      "_NET_WM_STATE_FULLSCREEN", "WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_ABOVE",
      "_NET_SUPPORTING_WM_CHECK"};
  std::array<xcb_intern_atom_cookie_t, names.size()> asked;
  // All eight requests go out before the first reply is read, so together they cost about one
  // round trip, counted once. The 0 (only_if_exists) has the server create a missing atom rather
  // than answer none.
  for (size_t i = 0; i < names.size(); ++i)
    asked[i] = xcb_intern_atom(c, 0, static_cast<uint16_t>(strlen(names[i])), names[i]);
  ++round_trips;
  std::array<xcb_atom_t, names.size()> got{};
  for (size_t i = 0; i < names.size(); ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, asked[i], nullptr);
    // A failed request leaves XCB_ATOM_NONE in its place, and the reply, null or not, is freed
    // here because xcb hands it to the caller.
    got[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(reply);
  }
  atoms = new StateAtoms;
  atoms->setParent(qGuiApp);
  // The indices follow the order of `names`, not that of the fields: WM_STATE is entry 4, for
  // example. A name inserted in the middle shifts every assignment after it.
  atoms->state = got[0], atoms->vert = got[1], atoms->horz = got[2], atoms->full = got[3];
  atoms->wm_state = got[4];
  atoms->hidden = got[5];
  atoms->above = got[6];
  atoms->wm_check = got[7];
  return *atoms;
}

// _NET_WM_STATE's change of one state (EWMH: 0 remove, 1 add), as a pager or the client asks it.
void AskState(xcb_connection_t* c, xcb_window_t window, uint32_t action, xcb_atom_t first,
              xcb_atom_t second) {
  // Zeroed first, so the data words not set below go out as 0. The message is sent to the root
  // window, where the window manager listens through its redirect selection, and names the window
  // it concerns inside. `second` is XCB_ATOM_NONE when one state is enough. Callers flush, so
  // several requests can share one flush.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = AtomsOf(c).state;
  message.data.data32[0] = action;
  message.data.data32[1] = first;
  message.data.data32[2] = second;
  message.data.data32[3] = 1;  // from an application
  xcb_send_event(c, 0, Root(c),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

// Turns property events into calls of `changed_`. Every path returns false, so Qt still handles
// each event itself.
class StateWatch : public QAbstractNativeEventFilter {
 public:
  explicit StateWatch(std::function<void(uint64_t, WindowManagerChange)> changed)
      : changed_(std::move(changed)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off: 0x9c and 0x1c
    // both count as property notify (28).
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* c = QtConnection();
    if (!c) return false;
    const StateAtoms& atoms = AtomsOf(c);
    // A deleted _NET_WM_STATE is reported as State too. Only for WM_STATE does deletion mean
    // something different from a new value.
    if (property->atom == atoms.state) {
      changed_(property->window, WindowManagerChange::State);
    } else if (property->atom == atoms.wm_state) {
      changed_(property->window, property->state == XCB_PROPERTY_DELETE
                                     ? WindowManagerChange::Withdrawn
                                     : WindowManagerChange::Managed);
    }
    return false;
  }

 private:
  std::function<void(uint64_t, WindowManagerChange)> changed_;
};

std::unique_ptr<StateWatch>& Watch() {
  static std::unique_ptr<StateWatch> watch;
  return watch;
}

}  // namespace
#endif

void SetTransientFor(uint64_t window, uint64_t parent) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  // An id of 0 stands for no window, and nothing is sent for it.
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
  WriteTransientFor(c, window, Root(c));
#else
  (void)window;
#endif
}

void ClearTransientFor(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return;
  xcb_delete_property(c, static_cast<xcb_window_t>(window), XCB_ATOM_WM_TRANSIENT_FOR);
  xcb_flush(c);
#else
  (void)window;
#endif
}

#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
namespace {

// _NET_WM_STATE of a window as the server has it (one round trip).
std::vector<xcb_atom_t> ServerStates(xcb_connection_t* c, uint64_t window) {
  ++round_trips;
  // The length asked for is in 32-bit units, so at most 64 atoms come back, while the value's
  // length is told in bytes: 12 bytes make three atoms.
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, static_cast<xcb_window_t>(window), AtomsOf(c).state, XCB_ATOM_ATOM,
                       0, 64),
      nullptr);
  std::vector<xcb_atom_t> states;
  // A window without the property answers with format 0, and a failed request with null. Both give
  // an empty list, which callers read as no state set.
  if (reply && reply->format == 32) {
    const auto* got = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    states.assign(got, got + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return states;
}

}  // namespace
#endif

bool WindowManagerMaximised(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return false;
  const StateAtoms& atoms = AtomsOf(c);
  for (xcb_atom_t state : ServerStates(c, window)) {
    if (state == atoms.vert || state == atoms.horz || state == atoms.full) return true;
  }
  return false;
#else
  (void)window;
  return false;
#endif
}

bool WindowManagerMinimised(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return false;
  const std::vector<xcb_atom_t> states = ServerStates(c, window);
  return std::find(states.begin(), states.end(), AtomsOf(c).hidden) != states.end();
#else
  (void)window;
  return false;
#endif
}

void DropHiddenState(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return;
  const StateAtoms& atoms = AtomsOf(c);
  std::vector<xcb_atom_t> states = ServerStates(c, window);
  // Without the hidden state nothing is written, which spares a property change that would wake
  // every watcher. Otherwise the whole list is replaced by what remains, so the other states
  // survive. If hidden was the only one, the property stays with no atoms in it.
  if (std::erase(states, atoms.hidden) == 0) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atoms.state,
                      XCB_ATOM_ATOM, 32, static_cast<uint32_t>(states.size()), states.data());
  xcb_flush(c);
#else
  (void)window;
#endif
}

bool WindowManagerRuns() {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c) return false;
  StateAtoms& atoms = AtomsOf(c);
  // Only a positive answer is remembered: until a window manager is found, each call asks the
  // server again and adds a round trip.
  if (atoms.wm_seen) return true;
  ++round_trips;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, Root(c), atoms.wm_check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  // The property holds one window id, hence exactly 4 bytes of format 32. A missing property or a
  // failed request counts as no window manager.
  atoms.wm_seen = reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4;
  free(reply);
  return atoms.wm_seen;
#else
  return false;
#endif
}

void AskKeepAbove(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return;
  AskState(c, static_cast<xcb_window_t>(window), 1, AtomsOf(c).above, XCB_ATOM_NONE);
  xcb_flush(c);
#else
  (void)window;
#endif
}

void LeaveMaximised(uint64_t window) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  xcb_connection_t* c = QtConnection();
  if (!c || !window) return;
  const StateAtoms& atoms = AtomsOf(c);
  const auto w = static_cast<xcb_window_t>(window);
  // One message carries two atoms at most, so full screen needs a second one. The two directions
  // travel together, so the window manager can drop both in one step.
  AskState(c, w, 0, atoms.vert, atoms.horz);
  AskState(c, w, 0, atoms.full, XCB_ATOM_NONE);
  xcb_flush(c);
#else
  (void)window;
#endif
}

void WatchWindowManager(std::function<void(uint64_t, WindowManagerChange)> changed) {
#if defined(QB_HAVE_XCB) && QT_CONFIG(xcb)
  auto& watch = Watch();
  if (watch) {
    // The old filter is unregistered before it is destroyed. The application may already be gone
    // when a watch is ended late, hence the test.
    if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(watch.get());
    watch.reset();
  }
  // Tested only after the old watch is removed, so an empty function ends watching. A connection
  // also implies an application object, which the install below relies on.
  if (!changed || !QtConnection()) return;
  watch = std::make_unique<StateWatch>(std::move(changed));
  QCoreApplication::instance()->installNativeEventFilter(watch.get());
#else
  (void)changed;
#endif
}

}  // namespace gui::qt
