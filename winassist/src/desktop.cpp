/*
 * Turns questions about monitors, windows and focus into X requests on one XCB connection, and
 * asks the window manager for changes through properties and client messages. Nothing is
 * remembered between calls, so each answer is read afresh from the server. The window list built
 * from the window manager's client list feeds the choice of main window, toolbar owner and
 * full-screen window. Changes are merely queued here; a caller that depends on them follows up
 * with sync or one of the waiting functions. Those waits work from property events, so
 * watchProperties has to come before the request whose effect is awaited.
 */
#include "winassist/src/desktop.h"

#include <poll.h>
#include <xcb/randr.h>

#include <algorithm>
#include <array>

namespace winassist {

namespace {

constexpr uint32_t kInputHintFlag = 1;     // WM_HINTS flags bit for the input field
constexpr uint32_t kWindowGroupFlag = 64;  // WM_HINTS flags bit for the window group field
// WM_HINTS is an array of nine 32-bit items: item 0 holds the flags, item 1 the input field and
// item 8 the window group.
constexpr size_t kWindowGroupItem = 8;
constexpr size_t kWmHintsItems = 9;
constexpr uint32_t kNormalState = 1;  // WM_STATE
constexpr uint32_t kIconicState = 3;
constexpr uint32_t kSourceApplication = 1;  // EWMH source indication of a normal application
// Bounds the climb in topLevelOf: the tree is read one request at a time and can change between
// them.
constexpr int kMaxTreeDepth = 64;

// Turns a size into edges, with right and bottom just past the last pixel: x 1920 and width 1080
// give left 1920 and right 3000.
Rect rectOf(int64_t x, int64_t y, int64_t width, int64_t height) {
  return Rect{x, y, x + width, y + height};
}

std::optional<Rect> monitorFromRandr(const XConnection& x) {
  xcb_connection_t* c = x.get();
  // XCB keeps this reply in its own cache, so it is not wrapped in own() and must not be freed.
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
  if (ext == nullptr || !ext->present) return std::nullopt;
  // The monitor list is a request of RandR 1.5, so a server answering 1.4 is turned away here and
  // primaryMonitor uses the whole screen.
  auto version = own(xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr));
  if (!version || version->major_version < 1 ||
      (version->major_version == 1 && version->minor_version < 5)) {
    return std::nullopt;
  }
  auto monitors =
      own(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, x.root(), 1), nullptr));
  if (!monitors) return std::nullopt;
  std::optional<Rect> first;
  for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem > 0;
       xcb_randr_monitor_info_next(&it)) {
    const xcb_randr_monitor_info_t* m = it.data;
    Rect r = rectOf(m->x, m->y, m->width, m->height);
    // A primary monitor ends the search wherever it stands in the list; the first one is kept for
    // when none is marked.
    if (m->primary) return r;
    if (!first) first = r;
  }
  return first;
}

bool hasWmState(const XConnection& x, uint32_t window) {
  xcb_atom_t wmState = x.atom(Atom::WmState);
  auto reply = own(xcb_get_property_reply(
      x.get(), xcb_get_property(x.get(), 0, window, wmState, wmState, 0, 2), nullptr));
  // A missing property comes back with type None and no data, so both checks must pass before the
  // value is read. The length is in bytes: 4 is one item.
  if (!reply || reply->type != wmState || xcb_get_property_value_length(reply.get()) < 4) {
    return false;
  }
  // 0 is WithdrawnState: the window manager has let go of the window.
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) != 0;
}

bool isMapped(const XConnection& x, uint32_t window) {
  auto attrs = own(xcb_get_window_attributes_reply(
      x.get(), xcb_get_window_attributes(x.get(), window), nullptr));
  // A window that is mapped under an unmapped ancestor counts as mapped too; one whose attributes
  // can't be read does not.
  return attrs && attrs->map_state != XCB_MAP_STATE_UNMAPPED;
}

// The message names the window it is about but is sent to the root with the substructure masks,
// because that is where a window manager listens for EWMH requests.
void sendToRoot(const XConnection& x, uint32_t window, Atom type,
                const std::array<uint32_t, 5>& data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = x.atom(type);
  std::copy(data.begin(), data.end(), event.data.data32);
  xcb_send_event(x.get(), 0, x.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

// Replaces the whole value, so callers that mean to keep other items read them first. An empty
// list leaves the property present but empty.
void replace32(const XConnection& x, uint32_t window, xcb_atom_t property, xcb_atom_t type,
               const std::vector<uint32_t>& items) {
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, property, type, 32,
                      static_cast<uint32_t>(items.size()), items.data());
}

// Hands each event the server sends to `done` until it answers true or the deadline passes;
// answers whether it did.
template <typename Done>
bool untilEvent(const XConnection& x, std::chrono::steady_clock::time_point deadline, Done done) {
  xcb_connection_t* c = x.get();
  while (true) {
    // Events read along with replies wait in XCB's queue, not on the socket.
    if (auto event = own(xcb_poll_for_event(c))) {
      // An event that `done` declines is dropped, so a wait also uses up unrelated events queued
      // on this connection.
      if (done(*event)) return true;
      // The queue is emptied before the clock is looked at, so events that have already arrived
      // are still examined after the deadline.
      continue;
    }
    // A broken connection delivers no more events, and its socket could make poll return at once
    // over and over.
    if (xcb_connection_has_error(c) != 0) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
  }
}

}  // namespace

Rect primaryMonitor(const XConnection& x) {
  if (auto monitor = monitorFromRandr(x)) return *monitor;
  return rectOf(0, 0, x.screenWidth(), x.screenHeight());
}

std::optional<Rect> workArea(const XConnection& x) {
  std::vector<uint32_t> areas = x.cardinals(x.root(), Atom::NetWorkarea, XCB_ATOM_CARDINAL);
  if (areas.size() < 4) return std::nullopt;
  std::vector<uint32_t> current = x.cardinals(x.root(), Atom::NetCurrentDesktop, XCB_ATOM_CARDINAL);
  size_t desktop = current.empty() ? 0 : current[0];
  // A window manager that lists fewer areas than desktops gives one area for all.
  if (areas.size() < (desktop + 1) * 4) desktop = 0;
  // Each desktop has four items: x, y, width, height. Desktop 2 starts at item 8 and needs 12
  // items in all, which the check above has made sure of.
  const uint32_t* a = &areas[desktop * 4];
  // The values are CARDINALs; a negative origin arrives as its two's complement.
  return rectOf(static_cast<int32_t>(a[0]), static_cast<int32_t>(a[1]), a[2], a[3]);
}

std::optional<Point> pointer(const XConnection& x) {
  auto reply = own(xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr));
  // With the pointer on another screen the coordinates belong to that screen's root, not to this
  // one.
  if (!reply || !reply->same_screen) return std::nullopt;
  return Point{reply->root_x, reply->root_y};
}

std::vector<OwnWindow> ownWindows(const XConnection& x, uint32_t pid) {
  std::vector<uint32_t> clients = x.cardinals(x.root(), Atom::NetClientList, XCB_ATOM_WINDOW);
  xcb_connection_t* c = x.get();
  struct Pending {
    uint32_t id;
    xcb_get_property_cookie_t pid, hints, protocols, transientFor;
    xcb_get_geometry_cookie_t geometry;
  };
  // Ask about every client at once and read the answers afterwards: one round trip in all.
  std::vector<Pending> pending;
  pending.reserve(clients.size());
  for (uint32_t w : clients) {
    pending.push_back(
        {w, xcb_get_property(c, 0, w, x.atom(Atom::NetWmPid), XCB_ATOM_CARDINAL, 0, 1),
         xcb_get_property(c, 0, w, x.atom(Atom::WmHints), x.atom(Atom::WmHints), 0, 2),
         xcb_get_property(c, 0, w, x.atom(Atom::WmProtocols), XCB_ATOM_ATOM, 0, 64),
         xcb_get_property(c, 0, w, x.atom(Atom::WmTransientFor), XCB_ATOM_WINDOW, 0, 1),
         xcb_get_geometry(c, w)});
  }
  std::vector<OwnWindow> result;
  for (const Pending& p : pending) {
    // All five replies are claimed before any check can skip the client, since XCB would hold on
    // to an unclaimed one.
    auto pidReply = own(xcb_get_property_reply(c, p.pid, nullptr));
    auto hints = own(xcb_get_property_reply(c, p.hints, nullptr));
    auto protocols = own(xcb_get_property_reply(c, p.protocols, nullptr));
    auto transientFor = own(xcb_get_property_reply(c, p.transientFor, nullptr));
    auto geometry = own(xcb_get_geometry_reply(c, p.geometry, nullptr));
    // This also passes over clients that closed after the list was read and those that publish no
    // process id.
    if (!pidReply || !geometry || pidReply->format != 32 ||
        xcb_get_property_value_length(pidReply.get()) < 4 ||
        *static_cast<const uint32_t*>(xcb_get_property_value(pidReply.get())) != pid) {
      continue;
    }
    // Without an input hint the window manager gives the focus (ICCCM's default).
    bool inputHint = true;
    // Eight bytes are the flags and the input field, the two items read below.
    if (hints && hints->format == 32 && xcb_get_property_value_length(hints.get()) >= 8) {
      const auto* h = static_cast<const uint32_t*>(xcb_get_property_value(hints.get()));
      if ((h[0] & kInputHintFlag) != 0) inputHint = h[1] != 0;
    }
    // A window can refuse the input hint and yet take the focus itself when sent WM_TAKE_FOCUS, so
    // either one counts as taking focus. makeFloatingToolbar removes both, which is how a toolbar
    // is told from other windows later.
    bool takeFocus = false;
    if (protocols && protocols->format == 32) {
      const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(protocols.get()));
      size_t n = static_cast<size_t>(xcb_get_property_value_length(protocols.get())) / 4;
      takeFocus = std::find(a, a + n, x.atom(Atom::WmTakeFocus)) != a + n;
    }
    uint32_t owner = XCB_NONE;
    if (transientFor && transientFor->format == 32 &&
        xcb_get_property_value_length(transientFor.get()) >= 4) {
      owner = *static_cast<const uint32_t*>(xcb_get_property_value(transientFor.get()));
    }
    // The width is widened before multiplying: 65535 by 65535 is 4294836225, too large for a
    // 32-bit int.
    result.push_back(
        {p.id, int64_t{geometry->width} * geometry->height, inputHint || takeFocus, owner});
  }
  return result;
}

std::optional<uint32_t> activeWindow(const XConnection& x) {
  std::vector<uint32_t> active = x.cardinals(x.root(), Atom::NetActiveWindow, XCB_ATOM_WINDOW);
  if (active.empty() || active[0] == XCB_NONE) return std::nullopt;
  return active[0];
}

// The active window is passed on as it is and may belong to another program.
std::optional<uint32_t> mainWindow(const XConnection& x, uint32_t pid) {
  std::vector<OwnWindow> windows = ownWindows(x, pid);
  return chooseMainWindow(windows, activeWindow(x));
}

std::optional<uint32_t> topLevelOf(const XConnection& x, uint32_t window) {
  // ICCCM: the client's top-level carries WM_STATE once managed; an unmanaged one is a child
  // of the root (a reparenting window manager puts its frame between them).
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    // Tested before climbing, so the walk stops at the client's window and does not go on to the
    // frame around it. From a canvas inside a managed window, it climbs until it meets the window
    // carrying WM_STATE.
    if (hasWmState(x, window)) return window;
    auto tree = own(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr));
    if (!tree) return std::nullopt;
    // Only a root window has no parent.
    if (tree->parent == x.root() || tree->parent == XCB_NONE) return window;
    window = tree->parent;
  }
  return std::nullopt;
}

void changeState(const XConnection& x, uint32_t window, StateChange change, Atom state) {
  // An iconified window is unmapped but still managed, so WM_STATE is tested as well; the mapped
  // test covers a window the window manager has not marked yet.
  if (hasWmState(x, window) || isMapped(x, window)) {
    // The items are the action, the state, a second state (0 for none), the source and an unused
    // one.
    sendToRoot(x, window, Atom::NetWmState,
               {static_cast<uint32_t>(change), x.atom(state), 0, kSourceApplication, 0});
    return;
  }
  std::vector<uint32_t> states = x.cardinals(window, Atom::NetWmState, XCB_ATOM_ATOM);
  auto found = std::find(states.begin(), states.end(), x.atom(state));
  // The other states are kept and a state already there is not added twice. Adding may invalidate
  // `found`, but the removal below cannot run in the same call.
  if (change == StateChange::Add && found == states.end()) states.push_back(x.atom(state));
  if (change == StateChange::Remove && found != states.end()) states.erase(found);
  replace32(x, window, x.atom(Atom::NetWmState), XCB_ATOM_ATOM, states);
}

void activate(const XConnection& x, uint32_t window) {
  // The third item tells the window manager which window is active now, or None.
  sendToRoot(x, window, Atom::NetActiveWindow,
             {kSourceApplication, XCB_CURRENT_TIME, activeWindow(x).value_or(XCB_NONE), 0, 0});
}

void makeFloatingToolbar(const XConnection& x, uint32_t topLevel) {
  xcb_atom_t wmHints = x.atom(Atom::WmHints);
  std::vector<uint32_t> hints = x.cardinals(topLevel, Atom::WmHints, wmHints);
  // Pads a short or empty list with zeros up to nine items, and keeps what is there, such as the
  // window group.
  hints.resize(std::max(hints.size(), kWmHintsItems), 0);
  // The flag has to be set along with the zero: without it the input field is ignored and the
  // window counts as wanting the focus.
  hints[0] |= kInputHintFlag;
  hints[1] = 0;
  replace32(x, topLevel, wmHints, wmHints, hints);

  std::vector<uint32_t> protocols = x.cardinals(topLevel, Atom::WmProtocols, XCB_ATOM_ATOM);
  auto kept = std::remove(protocols.begin(), protocols.end(), x.atom(Atom::WmTakeFocus));
  if (kept != protocols.end()) {
    protocols.erase(kept, protocols.end());
    replace32(x, topLevel, x.atom(Atom::WmProtocols), XCB_ATOM_ATOM, protocols);
  }
  changeState(x, topLevel, StateChange::Add, Atom::NetWmStateAbove);
}

std::optional<uint32_t> toolbarOwner(const XConnection& x, uint32_t pid, uint32_t toolbar) {
  std::vector<OwnWindow> windows = ownWindows(x, pid);
  // The toolbar may itself be the active window, so it is taken out before the choice is made.
  std::erase_if(windows, [&](const OwnWindow& w) { return w.id == toolbar; });
  std::optional<uint32_t> owner = chooseMainWindow(windows, activeWindow(x));
  if (!owner) return std::nullopt;
  return windowItBelongsTo(windows, *owner);
}

std::optional<uint32_t> fullScreenWindow(const XConnection& x, std::span<const OwnWindow> windows) {
  for (const OwnWindow& w : windows) {
    // Windows that do not take the focus are toolbars, which must not be picked as the window to
    // keep toolbars with.
    if (!w.takesFocus) continue;
    std::vector<uint32_t> states = x.cardinals(w.id, Atom::NetWmState, XCB_ATOM_ATOM);
    if (std::find(states.begin(), states.end(), x.atom(Atom::NetWmStateFullscreen)) !=
        states.end()) {
      return w.id;
    }
  }
  return std::nullopt;
}

void keepWith(const XConnection& x, uint32_t window, uint32_t owner) {
  // A window AWT made with an owner is transient for it already, and AWT keeps that up itself.
  std::vector<uint32_t> current = x.cardinals(window, Atom::WmTransientFor, XCB_ATOM_WINDOW);
  if (!current.empty() && current[0] != XCB_NONE) return;
  replace32(x, window, x.atom(Atom::WmTransientFor), XCB_ATOM_WINDOW, {owner});
}

void letGo(const XConnection& x, uint32_t window, std::span<const OwnWindow> ours) {
  std::vector<uint32_t> current = x.cardinals(window, Atom::WmTransientFor, XCB_ATOM_WINDOW);
  auto isOurs = [&](const OwnWindow& w) { return !current.empty() && w.id == current[0]; };
  // An empty hint matches none of the windows, so past this point current[0] exists.
  if (std::none_of(ours.begin(), ours.end(), isOurs)) return;
  xcb_atom_t wmHints = x.atom(Atom::WmHints);
  std::vector<uint32_t> hints = x.cardinals(window, Atom::WmHints, wmHints);
  // A hint naming the group leader is AWT's own and stays. Transient for window 50 with leader 50
  // is left alone; with leader 60, or no group flag, the hint is deleted.
  if (hints.size() > kWindowGroupItem && (hints[0] & kWindowGroupFlag) != 0 &&
      hints[kWindowGroupItem] == current[0]) {
    return;
  }
  xcb_delete_property(x.get(), window, x.atom(Atom::WmTransientFor));
}

bool restoreIfIconic(const XConnection& x, uint32_t window) {
  std::vector<uint32_t> state = x.cardinals(window, Atom::WmState, x.atom(Atom::WmState));
  if (state.empty() || state[0] != kIconicState) return false;
  // The request is merely queued, so true means the window was iconified, not that it is back
  // already.
  xcb_map_window(x.get(), window);
  return true;
}

bool supports(const XConnection& x, Atom state) {
  std::vector<uint32_t> supported = x.cardinals(x.root(), Atom::NetSupported, XCB_ATOM_ATOM);
  return std::find(supported.begin(), supported.end(), x.atom(state)) != supported.end();
}

void watchProperties(const XConnection& x, std::span<const uint32_t> windows) {
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // This sets the connection's whole event mask on the window, replacing what it selected there
  // before; other clients' masks are unaffected.
  for (uint32_t w : windows) xcb_change_window_attributes(x.get(), w, XCB_CW_EVENT_MASK, &mask);
}

bool awaitState(const XConnection& x, std::span<const uint32_t> windows, Atom state, bool held,
                std::chrono::milliseconds limit) {
  xcb_connection_t* c = x.get();
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Reads the states afresh from every window instead of interpreting events, so an event of
  // whatever kind simply prompts another look. The requests go out together, to cost one round
  // trip.
  auto answered = [&] {
    std::vector<xcb_get_property_cookie_t> cookies;
    cookies.reserve(windows.size());
    for (uint32_t w : windows) {
      cookies.push_back(
          xcb_get_property(c, 0, w, x.atom(Atom::NetWmState), XCB_ATOM_ATOM, 0, 1024));
    }
    bool all = true;
    for (xcb_get_property_cookie_t cookie : cookies) {
      xcb_generic_error_t* error = nullptr;
      auto reply = own(xcb_get_property_reply(c, cookie, &error));
      // A window gone meanwhile has nothing more to answer.
      Owned<xcb_generic_error_t> gone(error);
      if (!reply) continue;
      const auto* items = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
      // A window without the property counts as having no states, which satisfies a wait for the
      // state to be gone.
      size_t count = reply->format == 32 && reply->type == XCB_ATOM_ATOM
                         ? static_cast<size_t>(xcb_get_property_value_length(reply.get())) / 4
                         : 0;
      // A mismatch does not end the loop, because the remaining cookies still have to be claimed.
      if ((std::find(items, items + count, x.atom(state)) != items + count) != held) all = false;
    }
    return all;
  };
  xcb_flush(c);
  // The state may be right already, in which case no further event need come. An empty window list
  // also answers true here.
  if (answered()) return true;
  return untilEvent(x, deadline, [&](const xcb_generic_event_t&) { return answered(); });
}

bool awaitHintAfterNormalState(const XConnection& x, uint32_t window,
                               std::chrono::milliseconds limit) {
  // Remembered from one event to the next, and cleared again if the window leaves its normal
  // state.
  bool normal = false;
  // Waiting for events does not send queued requests, so without this the map request from
  // restoreIfIconic could sit in the buffer while its effect is awaited.
  xcb_flush(x.get());
  return untilEvent(
      x, std::chrono::steady_clock::now() + limit, [&](const xcb_generic_event_t& event) {
        // The top bit marks an event sent by another client and is masked off: 156 becomes 28,
        // PropertyNotify.
        if ((event.response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
        if (e.window != window) return false;
        if (e.atom == x.atom(Atom::WmState)) {
          // The event tells which property changed but not its value, so the state is read back.
          std::vector<uint32_t> state = x.cardinals(window, Atom::WmState, x.atom(Atom::WmState));
          normal = !state.empty() && state[0] == kNormalState;
        }
        // A change of the hint before the normal state is passed over; one after it, deletion
        // included, ends the wait.
        return normal && e.atom == x.atom(Atom::WmTransientFor);
      });
}

bool holdsFocus(const XConnection& x, uint32_t topLevel) {
  if (activeWindow(x) == topLevel) return true;
  auto focus = own(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
  // None and PointerRoot are no window.
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    return false;
  }
  // The focus may lie in a child of the window, so its top-level is compared.
  return topLevelOf(x, focus->focus) == topLevel;
}

void sync(const XConnection& x) {
  // The server handles a connection's requests in order, so the reply to this cheap query shows
  // that the earlier ones are done. The answer itself is not used. It does not show that the
  // window manager has acted on them; awaitState is for that.
  std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
}

}  // namespace winassist
