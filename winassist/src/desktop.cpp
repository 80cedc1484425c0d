#include "winassist/src/desktop.h"

#include <xcb/randr.h>

#include <algorithm>
#include <array>

namespace winassist {

namespace {

constexpr uint32_t kInputHintFlag = 1;  // WM_HINTS flags bit for the input field
constexpr size_t kWmHintsItems = 9;
constexpr uint32_t kSourceApplication = 1;  // EWMH source indication of a normal application
constexpr int kMaxTreeDepth = 64;

Rect rectOf(int64_t x, int64_t y, int64_t width, int64_t height) {
  return Rect{x, y, x + width, y + height};
}

std::optional<Rect> monitorFromRandr(const XConnection& x) {
  xcb_connection_t* c = x.get();
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_randr_id);
  if (ext == nullptr || !ext->present) return std::nullopt;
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
    if (m->primary) return r;
    if (!first) first = r;
  }
  return first;
}

bool hasWmState(const XConnection& x, uint32_t window) {
  xcb_atom_t wmState = x.atom(Atom::WmState);
  auto reply = own(xcb_get_property_reply(
      x.get(), xcb_get_property(x.get(), 0, window, wmState, wmState, 0, 2), nullptr));
  if (!reply || reply->type != wmState || xcb_get_property_value_length(reply.get()) < 4) {
    return false;
  }
  // 0 is WithdrawnState: the window manager has let go of the window.
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) != 0;
}

bool isMapped(const XConnection& x, uint32_t window) {
  auto attrs = own(xcb_get_window_attributes_reply(
      x.get(), xcb_get_window_attributes(x.get(), window), nullptr));
  return attrs && attrs->map_state != XCB_MAP_STATE_UNMAPPED;
}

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

void replace32(const XConnection& x, uint32_t window, xcb_atom_t property, xcb_atom_t type,
               const std::vector<uint32_t>& items) {
  xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, window, property, type, 32,
                      static_cast<uint32_t>(items.size()), items.data());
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
  const uint32_t* a = &areas[desktop * 4];
  // The values are CARDINALs; a negative origin arrives as its two's complement.
  return rectOf(static_cast<int32_t>(a[0]), static_cast<int32_t>(a[1]), a[2], a[3]);
}

std::optional<Point> pointer(const XConnection& x) {
  auto reply = own(xcb_query_pointer_reply(x.get(), xcb_query_pointer(x.get(), x.root()), nullptr));
  if (!reply || !reply->same_screen) return std::nullopt;
  return Point{reply->root_x, reply->root_y};
}

std::vector<OwnWindow> ownWindows(const XConnection& x, uint32_t pid) {
  std::vector<uint32_t> clients = x.cardinals(x.root(), Atom::NetClientList, XCB_ATOM_WINDOW);
  xcb_connection_t* c = x.get();
  struct Pending {
    uint32_t id;
    xcb_get_property_cookie_t pid, hints, protocols;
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
         xcb_get_geometry(c, w)});
  }
  std::vector<OwnWindow> result;
  for (const Pending& p : pending) {
    auto pidReply = own(xcb_get_property_reply(c, p.pid, nullptr));
    auto hints = own(xcb_get_property_reply(c, p.hints, nullptr));
    auto protocols = own(xcb_get_property_reply(c, p.protocols, nullptr));
    auto geometry = own(xcb_get_geometry_reply(c, p.geometry, nullptr));
    if (!pidReply || !geometry || pidReply->format != 32 ||
        xcb_get_property_value_length(pidReply.get()) < 4 ||
        *static_cast<const uint32_t*>(xcb_get_property_value(pidReply.get())) != pid) {
      continue;
    }
    // Without an input hint the window manager gives the focus (ICCCM's default).
    bool inputHint = true;
    if (hints && hints->format == 32 && xcb_get_property_value_length(hints.get()) >= 8) {
      const auto* h = static_cast<const uint32_t*>(xcb_get_property_value(hints.get()));
      if ((h[0] & kInputHintFlag) != 0) inputHint = h[1] != 0;
    }
    bool takeFocus = false;
    if (protocols && protocols->format == 32) {
      const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(protocols.get()));
      size_t n = static_cast<size_t>(xcb_get_property_value_length(protocols.get())) / 4;
      takeFocus = std::find(a, a + n, x.atom(Atom::WmTakeFocus)) != a + n;
    }
    result.push_back({p.id, int64_t{geometry->width} * geometry->height, inputHint || takeFocus});
  }
  return result;
}

std::optional<uint32_t> activeWindow(const XConnection& x) {
  std::vector<uint32_t> active = x.cardinals(x.root(), Atom::NetActiveWindow, XCB_ATOM_WINDOW);
  if (active.empty() || active[0] == XCB_NONE) return std::nullopt;
  return active[0];
}

std::optional<uint32_t> mainWindow(const XConnection& x, uint32_t pid) {
  std::vector<OwnWindow> windows = ownWindows(x, pid);
  return chooseMainWindow(windows, activeWindow(x));
}

std::optional<uint32_t> topLevelOf(const XConnection& x, uint32_t window) {
  // ICCCM: the client's top-level carries WM_STATE once managed; an unmanaged one is a child
  // of the root (a reparenting window manager puts its frame between them).
  for (int depth = 0; depth < kMaxTreeDepth; ++depth) {
    if (hasWmState(x, window)) return window;
    auto tree = own(xcb_query_tree_reply(x.get(), xcb_query_tree(x.get(), window), nullptr));
    if (!tree) return std::nullopt;
    if (tree->parent == x.root() || tree->parent == XCB_NONE) return window;
    window = tree->parent;
  }
  return std::nullopt;
}

void changeState(const XConnection& x, uint32_t window, StateChange change, Atom state) {
  if (hasWmState(x, window) || isMapped(x, window)) {
    sendToRoot(x, window, Atom::NetWmState,
               {static_cast<uint32_t>(change), x.atom(state), 0, kSourceApplication, 0});
    return;
  }
  std::vector<uint32_t> states = x.cardinals(window, Atom::NetWmState, XCB_ATOM_ATOM);
  auto found = std::find(states.begin(), states.end(), x.atom(state));
  if (change == StateChange::Add && found == states.end()) states.push_back(x.atom(state));
  if (change == StateChange::Remove && found != states.end()) states.erase(found);
  replace32(x, window, x.atom(Atom::NetWmState), XCB_ATOM_ATOM, states);
}

void activate(const XConnection& x, uint32_t window) {
  sendToRoot(x, window, Atom::NetActiveWindow,
             {kSourceApplication, XCB_CURRENT_TIME, activeWindow(x).value_or(XCB_NONE), 0, 0});
}

void makeFloatingToolbar(const XConnection& x, uint32_t topLevel) {
  xcb_atom_t wmHints = x.atom(Atom::WmHints);
  std::vector<uint32_t> hints = x.cardinals(topLevel, Atom::WmHints, wmHints);
  hints.resize(std::max(hints.size(), kWmHintsItems), 0);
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
  std::erase_if(windows, [&](const OwnWindow& w) { return w.id == toolbar; });
  std::optional<uint32_t> owner = chooseMainWindow(windows, activeWindow(x));
  auto isOwn = [&](uint32_t id) {
    return std::any_of(windows.begin(), windows.end(),
                       [&](const OwnWindow& w) { return w.id == id; });
  };
  for (int depth = 0; owner && depth < kMaxTreeDepth; ++depth) {
    std::vector<uint32_t> up = x.cardinals(*owner, Atom::WmTransientFor, XCB_ATOM_WINDOW);
    if (up.empty() || !isOwn(up[0])) break;
    owner = up[0];
  }
  return owner;
}

void markFullScreen(const XConnection& x, uint32_t window) {
  replace32(x, window, x.atom(Atom::WinassistFullScreen), XCB_ATOM_CARDINAL, {1});
}

void forgetFullScreen(const XConnection& x, uint32_t window) {
  xcb_delete_property(x.get(), window, x.atom(Atom::WinassistFullScreen));
}

std::optional<uint32_t> fullScreenWindow(const XConnection& x, std::span<const OwnWindow> windows) {
  for (const OwnWindow& w : windows) {
    if (!w.takesFocus) continue;
    if (!x.cardinals(w.id, Atom::WinassistFullScreen, XCB_ATOM_CARDINAL).empty()) return w.id;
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
  replace32(x, window, x.atom(Atom::WinassistKeptWith), XCB_ATOM_WINDOW, {owner});
}

void letGo(const XConnection& x, uint32_t window) {
  std::vector<uint32_t> keptWith = x.cardinals(window, Atom::WinassistKeptWith, XCB_ATOM_WINDOW);
  if (keptWith.empty()) return;
  // Someone else's hint set since, AWT's for a modal dialog say, is theirs to keep.
  if (x.cardinals(window, Atom::WmTransientFor, XCB_ATOM_WINDOW) == keptWith) {
    xcb_delete_property(x.get(), window, x.atom(Atom::WmTransientFor));
  }
  xcb_delete_property(x.get(), window, x.atom(Atom::WinassistKeptWith));
}

bool holdsFocus(const XConnection& x, uint32_t topLevel) {
  if (activeWindow(x) == topLevel) return true;
  auto focus = own(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
  // None and PointerRoot are no window.
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    return false;
  }
  return topLevelOf(x, focus->focus) == topLevel;
}

void sync(const XConnection& x) {
  std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
}

}  // namespace winassist
