// A tiny window manager for the tests: it maps windows, publishes the EWMH root properties the
// library reads, applies _NET_WM_STATE and _NET_ACTIVE_WINDOW requests, and writes one line per
// mapped window and per client message received to a log the tests read.
//
//   recording_wm LOG READY [X,Y,WIDTH,HEIGHT]
//
// READY is created once the properties are published. The work area defaults to a 24-pixel bar
// at the top and a 48-pixel panel at the bottom of the screen.
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// XCB hands out replies and events allocated with malloc, so they must go back through free, not
// the delete that unique_ptr uses by default.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
// Takes over a reply or event. A null pointer is fine: the result tests false and nothing is
// freed, which is how the callers notice a failed request.
template <typename T>
std::unique_ptr<T, FreeDeleter> own(T* p) {
  return std::unique_ptr<T, FreeDeleter>(p);
}

// The helpers below use this connection, so main opens it before calling any of them.
xcb_connection_t* conn;
xcb_window_t root;
FILE* logFile;
// The managed windows in the order they were first mapped, without duplicates. Each change is
// copied to _NET_CLIENT_LIST by publishClients.
std::vector<xcb_window_t> clients;

// The 0 lets the server create an atom that does not exist yet, so XCB_NONE comes back only when
// the request fails.
xcb_atom_t intern(const char* name) {
  auto r = own(xcb_intern_atom_reply(
      conn, xcb_intern_atom(conn, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : XCB_NONE;
}

std::string atomName(xcb_atom_t atom) {
  // Zero is no atom, so the server is not asked. A state message that names one state has zero in
  // its second slot and is logged with "0" there.
  if (atom == XCB_NONE) return "0";
  auto r = own(xcb_get_atom_name_reply(conn, xcb_get_atom_name(conn, atom), nullptr));
  if (!r) return std::to_string(atom);
  return std::string(xcb_get_atom_name_name(r.get()),
                     static_cast<size_t>(xcb_get_atom_name_name_length(r.get())));
}

std::string windowName(xcb_window_t w) {
  // The length counts 32-bit units, so 256 reads up to 1024 bytes of the title. A window without a
  // title gives an empty string.
  auto r = own(xcb_get_property_reply(
      conn, xcb_get_property(conn, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr));
  if (!r) return "";
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                     static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

// Only queues the change; it reaches the server with a later flush or a request that waits for its
// reply. An empty vector leaves the property in place with no values rather than deleting it.
void set32(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::vector<uint32_t>& v) {
  xcb_change_property(conn, XCB_PROP_MODE_REPLACE, w, property, type, 32,
                      static_cast<uint32_t>(v.size()), v.data());
}

std::vector<uint32_t> get32(xcb_window_t w, xcb_atom_t property) {
  auto r = own(xcb_get_property_reply(
      conn, xcb_get_property(conn, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
  // A missing property has format 0, so it reads the same as an empty list.
  if (!r || r->format != 32) return {};
  const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  return std::vector<uint32_t>(d, d + xcb_get_property_value_length(r.get()) / 4);
}

void record(const std::string& line) {
  std::fprintf(logFile, "%s\n", line.c_str());
  // Flushed line by line, because the tests read the log while this process still runs.
  std::fflush(logFile);
}

std::string hex(uint32_t w) {
  // Needs 11 bytes: "0x", eight digits and the terminator. Window 4194314 becomes 0x0040000a.
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08" PRIx32, w);
  return buf;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: recording_wm LOG READY [X,Y,WIDTH,HEIGHT]\n");
    return 2;
  }
  conn = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(conn)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn)).data;
  root = screen->root;

  // Redirection is what makes this client the window manager: other clients' map and configure
  // requests for children of the root arrive here as events instead of being carried out. The
  // notify mask adds the unmap and destroy events.
  uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // The server lets one client at a time select redirection, so the checked form is used to get
  // its refusal back here.
  if (auto err = own(xcb_request_check(
          conn, xcb_change_window_attributes_checked(conn, root, XCB_CW_EVENT_MASK, &mask)))) {
    std::fprintf(stderr, "recording_wm: another window manager runs\n");
    return 1;
  }

  // Position and size, as _NET_WORKAREA wants them, not edges. A 1280 by 800 screen gives {0, 24,
  // 1280, 728}.
  std::array<uint32_t, 4> area = {0, 24, screen->width_in_pixels,
                                  static_cast<uint32_t>(screen->height_in_pixels - 24 - 48)};
  if (argc > 3) {
    int x, y, w, h;
    if (std::sscanf(argv[3], "%d,%d,%d,%d", &x, &y, &w, &h) != 4) return 2;
    area = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(w),
            static_cast<uint32_t>(h)};
  }

  const xcb_atom_t netSupported = intern("_NET_SUPPORTED"), netWorkarea = intern("_NET_WORKAREA"),
                   netActive = intern("_NET_ACTIVE_WINDOW"),
                   netClientList = intern("_NET_CLIENT_LIST"), netWmState = intern("_NET_WM_STATE"),
                   netCheck = intern("_NET_SUPPORTING_WM_CHECK"),
                   netDesktops = intern("_NET_NUMBER_OF_DESKTOPS"),
                   netCurrent = intern("_NET_CURRENT_DESKTOP"), wmState = intern("WM_STATE"),
                   above = intern("_NET_WM_STATE_ABOVE"),
                   fullscreen = intern("_NET_WM_STATE_FULLSCREEN");

  // EWMH clients follow the root's property to this window and expect it to name itself there,
  // which tells a running manager from a property left behind by a dead one.
  xcb_window_t check = xcb_generate_id(conn);
  xcb_create_window(conn, XCB_COPY_FROM_PARENT, check, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  set32(check, netCheck, XCB_ATOM_WINDOW, {check});
  set32(root, netCheck, XCB_ATOM_WINDOW, {check});
  set32(root, netSupported, XCB_ATOM_ATOM,
        {netSupported, netWorkarea, netActive, netClientList, netWmState, netCheck, netDesktops,
         netCurrent, above, fullscreen});
  set32(root, netDesktops, XCB_ATOM_CARDINAL, {1});
  set32(root, netCurrent, XCB_ATOM_CARDINAL, {0});
  set32(root, netWorkarea, XCB_ATOM_CARDINAL, {area.begin(), area.end()});
  set32(root, netActive, XCB_ATOM_WINDOW, {XCB_NONE});
  set32(root, netClientList, XCB_ATOM_WINDOW, {});
  // The server handles a connection's requests in order, so once this reply is back the properties
  // above are set. READY must not appear earlier.
  free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));

  logFile = std::fopen(argv[1], "a");
  if (logFile == nullptr) return 1;
  if (FILE* ready = std::fopen(argv[2], "w")) std::fclose(ready);

  auto publishClients = [&] { set32(root, netClientList, XCB_ATOM_WINDOW, clients); };
  // Runs for unmap and destroy alike. Destroying a mapped window sends both events, and the second
  // finds nothing to remove; windows never managed here are ignored the same way.
  auto forget = [&](xcb_window_t w) {
    auto it = std::find(clients.begin(), clients.end(), w);
    if (it == clients.end()) return;
    clients.erase(it);
    publishClients();
    std::vector<uint32_t> active = get32(root, netActive);
    if (!active.empty() && active[0] == w) set32(root, netActive, XCB_ATOM_WINDOW, {XCB_NONE});
  };

  // A null event means the connection broke, usually because the server ended, and that is the
  // normal way out.
  while (auto event = own(xcb_wait_for_event(conn))) {
    // The top bit marks events sent by another client, as client messages are: 161 & 0x7f is 33,
    // XCB_CLIENT_MESSAGE.
    switch (event->response_type & 0x7f) {
      case XCB_MAP_REQUEST: {
        auto* e = reinterpret_cast<xcb_map_request_event_t*>(event.get());
        // Logged before any of it shows: a test that saw the window mapped finds the line.
        record("map " + hex(e->window) + " " + windowName(e->window));
        xcb_map_window(conn, e->window);
        // ICCCM's normal state, with no icon window.
        set32(e->window, wmState, wmState, {1, XCB_NONE});
        if (std::find(clients.begin(), clients.end(), e->window) == clients.end()) {
          clients.push_back(e->window);
          publishClients();
        }
        set32(root, netActive, XCB_ATOM_WINDOW, {e->window});
        break;
      }
      // Grants the request as asked. The server reads the values by ascending mask bit, so the
      // pushes must keep this order: a mask of 12 means width, then height.
      case XCB_CONFIGURE_REQUEST: {
        auto* e = reinterpret_cast<xcb_configure_request_event_t*>(event.get());
        std::vector<uint32_t> values;
        uint16_t m = e->value_mask;
        if (m & XCB_CONFIG_WINDOW_X) values.push_back(static_cast<uint32_t>(e->x));
        if (m & XCB_CONFIG_WINDOW_Y) values.push_back(static_cast<uint32_t>(e->y));
        if (m & XCB_CONFIG_WINDOW_WIDTH) values.push_back(e->width);
        if (m & XCB_CONFIG_WINDOW_HEIGHT) values.push_back(e->height);
        if (m & XCB_CONFIG_WINDOW_BORDER_WIDTH) values.push_back(e->border_width);
        if (m & XCB_CONFIG_WINDOW_SIBLING) values.push_back(e->sibling);
        if (m & XCB_CONFIG_WINDOW_STACK_MODE) values.push_back(e->stack_mode);
        xcb_configure_window(conn, e->window, m, values.data());
        break;
      }
      case XCB_UNMAP_NOTIFY:
        forget(reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window);
        break;
      case XCB_DESTROY_NOTIFY:
        forget(reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window);
        break;
      case XCB_CLIENT_MESSAGE: {
        auto* e = reinterpret_cast<xcb_client_message_event_t*>(event.get());
        const uint32_t* d = e->data.data32;
        std::string line = "message " + atomName(e->type) + " " + hex(e->window);
        if (e->type == netWmState) {
          // Action, two states and the source, for example "message _NET_WM_STATE 0x0040000a 1
          // _NET_WM_STATE_ABOVE 0 2".
          line += " " + std::to_string(d[0]) + " " + atomName(d[1]) + " " + atomName(d[2]) + " " +
                  std::to_string(d[3]);
          record(line);
          std::vector<uint32_t> states = get32(e->window, netWmState);
          for (xcb_atom_t s : {d[1], d[2]}) {
            if (s == XCB_NONE) continue;
            auto it = std::find(states.begin(), states.end(), s);
            bool present = it != states.end();
            // Action 1 adds, 2 toggles and 0 removes. Toggling a state that is present makes want
            // false, so it is erased; adding one already present changes nothing.
            bool want = d[0] == 1 || (d[0] == 2 && !present);
            if (present && !want) states.erase(it);
            if (!present && want) states.push_back(s);
          }
          // Written even when nothing changed, so a client watching the property still gets an
          // event.
          set32(e->window, netWmState, XCB_ATOM_ATOM, states);
        } else if (e->type == netActive) {
          // The source, the timestamp and the window the sender regards as active.
          line += " " + std::to_string(d[0]) + " " + std::to_string(d[1]) + " " + hex(d[2]);
          record(line);
          set32(root, netActive, XCB_ATOM_WINDOW, {e->window});
          uint32_t stackAbove = XCB_STACK_MODE_ABOVE;
          xcb_configure_window(conn, e->window, XCB_CONFIG_WINDOW_STACK_MODE, &stackAbove);
        } else {
          for (int i = 0; i < 5; ++i) line += " " + std::to_string(d[i]);
          record(line);
        }
        break;
      }
      default:
        break;
    }
    // Waiting for an event does not send queued requests, so without this a map could sit here
    // until something else happened.
    xcb_flush(conn);
  }
  return 0;
}
