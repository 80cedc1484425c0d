// Reads and writes X window properties for the tests, with any property type:
//   x_props set NAME TYPE [VALUE...]   sets a 32-bit property of the root window; no values
//                                      deletes it (values in decimal or 0x hexadecimal)
//   x_props get WINDOW|root NAME       prints a 32-bit property's values, atoms by name
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
std::unique_ptr<T, FreeDeleter> own(T* p) {
  return std::unique_ptr<T, FreeDeleter>(p);
}

xcb_atom_t intern(xcb_connection_t* c, const char* name) {
  auto r = own(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return r ? r->atom : XCB_NONE;
}

std::string atomName(xcb_connection_t* c, xcb_atom_t atom) {
  auto r = own(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atom), nullptr));
  if (!r) return std::to_string(atom);
  return std::string(xcb_get_atom_name_name(r.get()),
                     static_cast<size_t>(xcb_get_atom_name_name_length(r.get())));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: x_props set NAME TYPE [VALUE...] | get WINDOW NAME\n");
    return 2;
  }
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) return 1;
  xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  int rc = 0;
  if (std::strcmp(argv[1], "set") == 0) {
    xcb_atom_t name = intern(c, argv[2]);
    if (argc == 4) {
      xcb_delete_property(c, root, name);
    } else {
      std::vector<uint32_t> values;
      for (int i = 4; i < argc; ++i) values.push_back(std::strtoul(argv[i], nullptr, 0));
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, name, intern(c, argv[3]), 32,
                          static_cast<uint32_t>(values.size()), values.data());
    }
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  } else {
    auto window = std::strcmp(argv[2], "root") == 0
                      ? root
                      : static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
    auto r = own(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, intern(c, argv[3]), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (!r || r->format != 32) {
      rc = 1;
    } else {
      const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
      int n = xcb_get_property_value_length(r.get()) / 4;
      for (int i = 0; i < n; ++i) {
        std::string v = r->type == XCB_ATOM_ATOM ? atomName(c, d[i]) : std::to_string(d[i]);
        std::printf("%s%s", i ? " " : "", v.c_str());
      }
      std::printf("\n");
    }
  }
  xcb_disconnect(c);
  return rc;
}
