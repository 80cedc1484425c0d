#include "platform/front_process_linux.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/processes_linux.h"

namespace platform {
namespace {

// One short-lived connection per request: the agent asks rarely, and a display that went away
// in between must not leave a broken connection behind.
class Display {
 public:
  Display() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return;
    conn_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn_)) return;
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    if (it.rem) root_ = it.data->root;
  }
  ~Display() {
    if (conn_) xcb_disconnect(conn_);
  }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool ok() const { return conn_ && !xcb_connection_has_error(conn_) && root_ != 0; }
  xcb_connection_t* conn() const { return conn_; }
  xcb_window_t root() const { return root_; }

  // An atom no client has made yet names no property, so look-ups need not make one.
  xcb_atom_t atom(const char* name, bool make = false) {
    auto cookie =
        xcb_intern_atom(conn_, make ? 0 : 1, static_cast<uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(conn_, cookie, nullptr), &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }

  // The 32-bit values of a property; empty when it is missing.
  std::vector<uint32_t> property32(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type) {
    std::vector<uint32_t> out;
    if (prop == XCB_ATOM_NONE) return out;
    auto cookie = xcb_get_property(conn_, 0, w, prop, type, 0, 4096);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(conn_, cookie, nullptr), &std::free);
    if (!reply || reply->format != 32) return out;
    auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    int n = xcb_get_property_value_length(reply.get()) / 4;
    out.assign(values, values + n);
    return out;
  }

  bool has_window_manager() {
    auto check = property32(root_, atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
    return !check.empty() && check[0] != 0;
  }

 private:
  xcb_connection_t* conn_ = nullptr;
  xcb_window_t root_ = 0;
};

}  // namespace

std::optional<std::string> LinuxFrontProcess::front_name() {
  Display d;
  if (!d.ok() || !d.has_window_manager()) return std::nullopt;
  auto active = d.property32(d.root(), d.atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
  if (active.empty() || active[0] == 0) return std::nullopt;
  auto pid = d.property32(active[0], d.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
  if (pid.empty() || pid[0] == 0) return std::nullopt;
  return process_name(static_cast<int>(pid[0]));
}

bool LinuxFrontProcess::bring_to_front(int pid) {
  if (pid <= 0) return false;
  Display d;
  if (!d.ok() || !d.has_window_manager()) return false;
  const xcb_atom_t wm_pid = d.atom("_NET_WM_PID");
  // The stacking order lists the topmost last: prefer the process's window nearest the top.
  auto clients = d.property32(d.root(), d.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
  if (clients.empty())
    clients = d.property32(d.root(), d.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
  for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
    auto owner = d.property32(*it, wm_pid, XCB_ATOM_CARDINAL);
    if (owner.empty() || owner[0] != static_cast<uint32_t>(pid)) continue;
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = *it;
    ev.type = d.atom("_NET_ACTIVE_WINDOW", true);
    ev.data.data32[0] = 2;  // a request on the user's behalf, like a pager's
    ev.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(d.conn(), 0, d.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    // A round trip before the connection closes, so the server has acted on the request.
    std::free(xcb_get_input_focus_reply(d.conn(), xcb_get_input_focus(d.conn()), nullptr));
    return true;
  }
  return false;
}

}  // namespace platform
