/*
 * Tests window transparency and the Linux services, each test against an X server it starts
 * itself. The transparency test is two clients of one server: its own connection creates the
 * window and reads the property back, while the object under test writes it through another. So it
 * checks what the server stores, not only what the object reports.
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <cstdlib>

#include "platform/services_linux.h"
#include "platform/tests/xvfb.h"
#include "platform/window_transparency_x11.h"

namespace platform {
namespace {

// The opacity property of `window` as another client reads it; none when it is not set.
std::optional<uint32_t> opacity_of(xcb_connection_t* c, xcb_window_t window) {
  static constexpr char kName[] = "_NET_WM_WINDOW_OPACITY";
  // X takes names by length, so the terminating NUL is left out of the count.
  auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
  auto* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
  std::free(atom);
  std::optional<uint32_t> value;
  // A property that is not set comes back with length 0, so the value stays empty; 4 bytes is one
  // 32-bit cardinal.
  if (reply && xcb_get_property_value_length(reply) == 4)
    value = *static_cast<uint32_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return value;
}

TEST(X11Transparency, LevelsBecomeClampedOpacityOfTheWindow) {
  test_support::Xvfb x;
  ASSERT_TRUE(x.ok());
  xcb_connection_t* c = xcb_connect(x.display().c_str(), nullptr);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t window = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 50, 50, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
  // The object under test has its own connection; a create request still in this one's buffer
  // would leave it naming an unknown window.
  xcb_flush(c);

  auto transparency = make_x11_window_transparency(x.display().c_str());
  ASSERT_NE(transparency, nullptr);
  EXPECT_TRUE(transparency->make_transparent(window));
  // Level 51 takes away 51 / 255 = 0.2 and leaves 0.8; -29 is held at 0, and 269 at 240, which
  // leaves 15 / 255.
  struct Row {
    int32_t level;
    uint32_t opacity;
  } rows[] = {{0, 0xFFFFFFFFu},
              {-29, 0xFFFFFFFFu},
              {51, uint32_t(0.8 * 0xFFFFFFFFu)},
              {240, uint32_t(15 / 255.0 * 0xFFFFFFFFu)},
              {269, uint32_t(15 / 255.0 * 0xFFFFFFFFu)}};
  for (const Row& r : rows) {
    EXPECT_TRUE(transparency->set_transparency(window, r.level)) << r.level;
    EXPECT_EQ(opacity_of(c, window), r.opacity) << r.level;
  }
  EXPECT_FALSE(transparency->set_transparency(window + 1000, 10));  // no such window
  EXPECT_FALSE(transparency->set_transparency(0, 10));
  EXPECT_TRUE(transparency->set_transparency(window, 10));  // the connection survived the error
  xcb_disconnect(c);
}

TEST(LinuxServices, OpenOnADisplayAndNotWithout) {
  test_support::Xvfb x;
  ASSERT_TRUE(x.ok());
  auto services = make_linux_services(x.display().c_str());
  ASSERT_TRUE(services);
  Services s = services->services();
  EXPECT_EQ(s.keyboard_layout.character(0x00 + kShiftBit), "A");
  EXPECT_FALSE(services->audio->wait_until_ready()) << "speech and sound wait for prepare()";
  // Counts on no X server running as display 4244.
  EXPECT_FALSE(make_linux_services(":4244"));
}

}  // namespace
}  // namespace platform
