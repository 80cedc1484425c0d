/*
 * Runs the X11 keyboard layout against a private X server and checks that it answers from the
 * keymap read at its last refresh. Each test starts its own Xvfb, makes a layout for that display,
 * then changes the keymap or ends the server behind the layout's back, and compares the characters
 * before and after refresh().
 */
#include <gtest/gtest.h>
#include <xcb/xcb.h>
// xkb.h has a struct member named explicit, a C++ keyword, so the word is swapped for this include
// alone.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "platform/keyboard_layout_xkb.h"
#include "platform/tests/xvfb.h"

namespace platform {
namespace {

// Locks the keyboard's layout group from another client, as a layout switcher does.
void lock_group(const std::string& display, uint8_t group) {
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  xcb_xkb_use_extension_reply_t* use =
      xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr);
  std::free(use);
  // Waits until the server has handled the request, so the group is locked before the disconnect.
  xcb_request_check(
      c, xcb_xkb_latch_lock_state_checked(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0));
  xcb_disconnect(c);
}

TEST(X11Layout, FollowsTheLiveKeymapAtEachRefresh) {
  test_support::Xvfb x;
  ASSERT_TRUE(x.ok());
  auto layout = make_x11_keyboard_layout(x.display().c_str());
  ASSERT_NE(layout, nullptr);
  EXPECT_EQ(layout->character(0x10), "y");
  EXPECT_EQ(layout->character(0x10 + kShiftBit), "Y");

  ASSERT_EQ(x.run("setxkbmap -layout de"), 0);
  EXPECT_EQ(layout->character(0x10), "y") << "captions change only at the next pass";
  layout->refresh();
  EXPECT_EQ(layout->character(0x10), "z");
  EXPECT_EQ(layout->character(0x32), "^");

  // Two layouts: the one the user switched to counts.
  ASSERT_EQ(x.run("setxkbmap -layout us,de"), 0);
  layout->refresh();
  EXPECT_EQ(layout->character(0x10), "y");
  // Groups count from zero: 1 is de in "us,de".
  lock_group(x.display(), 1);
  layout->refresh();
  EXPECT_EQ(layout->character(0x10), "z");
  EXPECT_EQ(layout->character(0x0c + kOptionBit), "@");
}

TEST(X11Layout, KeepsTheLastKeymapWhenTheServerGoes) {
  std::unique_ptr<KeyboardLayout> layout;
  {
    test_support::Xvfb x;
    ASSERT_TRUE(x.ok());
    layout = make_x11_keyboard_layout(x.display().c_str());
    ASSERT_NE(layout, nullptr);
  }
  layout->refresh();
  EXPECT_EQ(layout->character(0x10), "y");
}

}  // namespace
}  // namespace platform
