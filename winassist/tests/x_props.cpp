// Reads and writes X window properties for the tests, with any property type, and waits on the
// X server's and the window manager's answers:
//   x_props set NAME TYPE [VALUE...]    sets a 32-bit property of the root window; no values
//                                       deletes it (values in decimal or 0x hexadecimal)
//   x_props get WINDOW|root NAME        prints a 32-bit property's values, atoms by name
//   x_props wait WINDOW|root NAME [ITEM|!ITEM]
//                                       waits until the property exists (and holds ITEM among its
//                                       printed values, or lacks it), then prints it
//   x_props client TITLE                waits until the window manager lists a window titled
//                                       TITLE and prints its id
//   x_props focus                       prints the window that holds the X input focus
//   x_props focus-client                prints the managed client window (the one with WM_STATE)
//                                       that holds or contains the X input focus, else 0
//   x_props activate WINDOW             asks the window manager to activate a window, as a pager
//   x_props iconify WINDOW              asks the window manager to iconify a window, as a taskbar
//   x_props state WINDOW add|remove ATOM
//                                       asks the window manager to change a _NET_WM_STATE, as a
//                                       pager
//   x_props await-message TYPE WINDOW   prints "watching" once it sees the client messages sent
//                                       to the root, then waits for one of TYPE about WINDOW
//   x_props wm-sync                     returns once the window manager has handled every request
//                                       the server received before
// A wait gives up after ten seconds and exits with 1.
#include <poll.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr auto kWaitLimit = std::chrono::seconds(10);
constexpr uint32_t kSourcePager = 2;
constexpr uint32_t kIconicState = 3;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
std::unique_ptr<T, FreeDeleter> own(T* p) {
  return std::unique_ptr<T, FreeDeleter>(p);
}

xcb_connection_t* c;
xcb_window_t root;

xcb_atom_t intern(const char* name) {
  auto r = own(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : XCB_NONE;
}

std::string atomName(xcb_atom_t atom) {
  auto r = own(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
  if (!r) return std::to_string(atom);
  return std::string(xcb_get_atom_name_name(r.get()),
                     static_cast<size_t>(xcb_get_atom_name_name_length(r.get())));
}

xcb_window_t windowArg(const char* arg) {
  return std::strcmp(arg, "root") == 0 ? root
                                       : static_cast<xcb_window_t>(std::strtoul(arg, nullptr, 0));
}

void roundTrip() {
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A 32-bit property's values as printed, atoms by name; empty when the property is missing.
std::optional<std::vector<std::string>> values(xcb_window_t window, xcb_atom_t property) {
  auto r = own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
  if (!r || r->format != 32) return std::nullopt;
  const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
  std::vector<std::string> items;
  for (int i = 0; i < xcb_get_property_value_length(r.get()) / 4; ++i) {
    items.push_back(r->type == XCB_ATOM_ATOM ? atomName(d[i]) : std::to_string(d[i]));
  }
  return items;
}

void print(const std::vector<std::string>& items) {
  for (size_t i = 0; i < items.size(); ++i) std::printf("%s%s", i ? " " : "", items[i].c_str());
  std::printf("\n");
}

void watchProperties(xcb_window_t window) {
  uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &mask);
  roundTrip();
}

// Checks `holds` again at every event the server sends until it holds or the time is up.
bool waitUntil(const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (!holds()) {
    // Events read along with replies wait in XCB's queue, not on the socket.
    if (own(xcb_poll_for_event(c))) continue;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) return false;
  }
  return true;
}

std::string title(xcb_window_t w) {
  auto r = own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
  if (!r) return "";
  return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                     static_cast<size_t>(xcb_get_property_value_length(r.get())));
}

void sendToRoot(xcb_window_t window, xcb_atom_t type, std::vector<uint32_t> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  std::copy(data.begin(), data.end(), event.data.data32);
  xcb_send_event(c, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
}

int set(int argc, char** argv) {
  xcb_atom_t name = intern(argv[2]);
  if (argc == 4) {
    xcb_delete_property(c, root, name);
  } else {
    std::vector<uint32_t> items;
    for (int i = 4; i < argc; ++i) items.push_back(std::strtoul(argv[i], nullptr, 0));
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, name, intern(argv[3]), 32,
                        static_cast<uint32_t>(items.size()), items.data());
  }
  roundTrip();
  return 0;
}

int get(char** argv) {
  auto items = values(windowArg(argv[2]), intern(argv[3]));
  if (!items) return 1;
  print(*items);
  return 0;
}

int wait(int argc, char** argv) {
  xcb_window_t window = windowArg(argv[2]);
  xcb_atom_t name = intern(argv[3]);
  std::string item = argc > 4 ? argv[4] : "";
  bool absent = !item.empty() && item[0] == '!';
  if (absent) item.erase(0, 1);
  watchProperties(window);
  std::optional<std::vector<std::string>> items;
  bool ok = waitUntil([&] {
    items = values(window, name);
    if (item.empty()) return items.has_value();
    bool found = items && std::find(items->begin(), items->end(), item) != items->end();
    return found != absent;
  });
  print(items.value_or(std::vector<std::string>{}));
  return ok ? 0 : 1;
}

int client(const char* wanted) {
  xcb_atom_t clientList = intern("_NET_CLIENT_LIST");
  watchProperties(root);
  std::string found;
  bool ok = waitUntil([&] {
    for (const std::string& id : values(root, clientList).value_or(std::vector<std::string>{})) {
      if (title(windowArg(id.c_str())) == wanted) found = id;
    }
    return !found.empty();
  });
  if (ok) {
    std::printf("%s\n", found.c_str());
    return 0;
  }
  // What was listed instead, and the top-level windows the server has, for the failure's report.
  std::printf("listed:");
  for (const std::string& id : values(root, clientList).value_or(std::vector<std::string>{})) {
    std::printf(" %s '%s'", id.c_str(), title(windowArg(id.c_str())).c_str());
  }
  std::printf("; top-level:");
  auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
  if (tree) {
    const xcb_window_t* kids = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
      auto attrs =
          own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr));
      std::printf(" %u%s '%s'", kids[i],
                  attrs && attrs->map_state != XCB_MAP_STATE_UNMAPPED ? "(mapped)" : "",
                  title(kids[i]).c_str());
    }
  }
  std::printf("\n");
  return 1;
}

int focus() {
  auto r = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (!r) return 1;
  std::printf("%u\n", r->focus);
  return 0;
}

int focusClient() {
  auto r = own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  if (!r) return 1;
  xcb_atom_t wmState = intern("WM_STATE");
  xcb_window_t w = r->focus;
  while (w != XCB_NONE && w != XCB_INPUT_FOCUS_POINTER_ROOT && w != root) {
    if (values(w, wmState)) break;
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    w = tree ? tree->parent : XCB_NONE;
  }
  std::printf("%u\n", w == root || w == XCB_INPUT_FOCUS_POINTER_ROOT ? 0u : w);
  return 0;
}

int activate(const char* window) {
  sendToRoot(windowArg(window), intern("_NET_ACTIVE_WINDOW"), {kSourcePager, XCB_CURRENT_TIME, 0});
  roundTrip();
  return 0;
}

int iconify(const char* window) {
  sendToRoot(windowArg(window), intern("WM_CHANGE_STATE"), {kIconicState});
  roundTrip();
  return 0;
}

int state(const char* window, const char* change, const char* atom) {
  uint32_t action = std::strcmp(change, "add") == 0 ? 1 : 0;
  sendToRoot(windowArg(window), intern("_NET_WM_STATE"), {action, intern(atom), 0, kSourcePager});
  roundTrip();
  return 0;
}

int awaitMessage(const char* type, const char* window) {
  const xcb_atom_t wanted = intern(type);
  const xcb_window_t about = windowArg(window);
  // Messages sent to the root for the window manager reach every client that selects these.
  uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
  roundTrip();
  std::printf("watching\n");
  std::fflush(stdout);
  bool seen = false;
  const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
  while (!seen) {
    if (auto event = own(xcb_poll_for_event(c))) {
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        auto* m = reinterpret_cast<xcb_client_message_event_t*>(event.get());
        seen = m->type == wanted && m->window == about;
      }
      continue;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) break;
  }
  std::printf("%s\n", seen ? "seen" : "not seen");
  return seen ? 0 : 1;
}

// The window manager answers a frame-extents request for a window of ours by setting a property
// on it; it handles its requests in order, so all those before ours have been handled then.
int wmSync() {
  xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  watchProperties(probe);
  xcb_atom_t extents = intern("_NET_FRAME_EXTENTS");
  sendToRoot(probe, intern("_NET_REQUEST_FRAME_EXTENTS"), {});
  xcb_flush(c);
  bool ok = waitUntil([&] { return values(probe, extents).has_value(); });
  xcb_destroy_window(c, probe);
  roundTrip();
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  auto usage = [] {
    std::fprintf(stderr,
                 "usage: x_props set NAME TYPE [VALUE...] | get WINDOW NAME | "
                 "wait WINDOW NAME [ITEM|!ITEM] | client TITLE | focus | focus-client | "
                 "activate WINDOW | iconify WINDOW | state WINDOW add|remove ATOM | "
                 "await-message TYPE WINDOW | wm-sync\n");
    return 2;
  };
  if (argc < 2) return usage();
  c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 1;
  root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  const std::string command = argv[1];
  int rc = 2;
  if (command == "set" && argc >= 4) {
    rc = set(argc, argv);
  } else if (command == "get" && argc == 4) {
    rc = get(argv);
  } else if (command == "wait" && (argc == 4 || argc == 5)) {
    rc = wait(argc, argv);
  } else if (command == "client" && argc == 3) {
    rc = client(argv[2]);
  } else if (command == "focus" && argc == 2) {
    rc = focus();
  } else if (command == "focus-client" && argc == 2) {
    rc = focusClient();
  } else if (command == "activate" && argc == 3) {
    rc = activate(argv[2]);
  } else if (command == "iconify" && argc == 3) {
    rc = iconify(argv[2]);
  } else if (command == "state" && argc == 5) {
    rc = state(argv[2], argv[3], argv[4]);
  } else if (command == "await-message" && argc == 4) {
    rc = awaitMessage(argv[2], argv[3]);
  } else if (command == "wm-sync" && argc == 2) {
    rc = wmSync();
  } else {
    usage();
  }
  xcb_disconnect(c);
  return rc;
}
