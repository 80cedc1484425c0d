/*
 * Checks the table that links Mac key codes to X keycodes, in both directions. One test compares
 * it with an independent source, a US keymap compiled by xkbcommon, by looking up the keysym at
 * each translated position. The others walk the whole 0 to 127 code range for duplicates and round
 * trips, and try codes that must have no key. No X server is needed.
 */
#include "platform/key_codes.h"

#include <xkbcommon/xkbcommon.h>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Each Mac key code the keyboard posts, with the keysym the key at that position gives on a US
// keymap compiled with the evdev rules: checks the position table against xkeyboard-config.
struct Row {
  int32_t mac;
  const char* us_keysym;
};
// clang-format off
constexpr Row kKeyboardKeys[] = {
    {0x7a, "F1"}, {0x78, "F2"}, {0x63, "F3"}, {0x76, "F4"}, {0x60, "F5"}, {0x61, "F6"},
    {0x62, "F7"}, {0x64, "F8"}, {0x65, "F9"}, {0x6d, "F10"}, {0x67, "F11"}, {0x6f, "F12"},
    {0x69, "XF86Tools"}, {0x6b, "XF86Launch5"}, {0x71, "XF86Launch6"},
    {0x32, "grave"}, {0x12, "1"}, {0x13, "2"}, {0x14, "3"}, {0x15, "4"}, {0x17, "5"},
    {0x16, "6"}, {0x1a, "7"}, {0x1c, "8"}, {0x19, "9"}, {0x1d, "0"}, {0x1b, "minus"},
    {0x18, "equal"}, {0x33, "BackSpace"},
    {0x30, "Tab"}, {0x0c, "q"}, {0x0d, "w"}, {0x0e, "e"}, {0x0f, "r"}, {0x11, "t"}, {0x10, "y"},
    {0x20, "u"}, {0x22, "i"}, {0x1f, "o"}, {0x23, "p"}, {0x21, "bracketleft"},
    {0x1e, "bracketright"}, {0x2a, "backslash"},
    {0x39, "Caps_Lock"}, {0x00, "a"}, {0x01, "s"}, {0x02, "d"}, {0x03, "f"}, {0x05, "g"},
    {0x04, "h"}, {0x26, "j"}, {0x28, "k"}, {0x25, "l"}, {0x29, "semicolon"},
    {0x27, "apostrophe"}, {0x24, "Return"},
    {0x38, "Shift_L"}, {0x06, "z"}, {0x07, "x"}, {0x08, "c"}, {0x09, "v"}, {0x0b, "b"},
    {0x2d, "n"}, {0x2e, "m"}, {0x2b, "comma"}, {0x2f, "period"}, {0x2c, "slash"},
    {0x3b, "Control_L"}, {0x3a, "Alt_L"}, {0x37, "Super_L"}, {0x31, "space"},
    {0x7b, "Left"}, {0x7d, "Down"}, {0x7c, "Right"}, {0x7e, "Up"},
    {0x74, "Prior"}, {0x73, "Home"}, {0x72, "Insert"}, {0x75, "Delete"}, {0x77, "End"},
    {0x79, "Next"},
    {0x47, "Num_Lock"}, {0x51, "KP_Equal"}, {0x4b, "KP_Divide"}, {0x43, "KP_Multiply"},
    {0x59, "KP_Home"}, {0x5b, "KP_Up"}, {0x5c, "KP_Prior"}, {0x4e, "KP_Subtract"},
    {0x56, "KP_Left"}, {0x57, "KP_Begin"}, {0x58, "KP_Right"}, {0x45, "KP_Add"},
    {0x53, "KP_End"}, {0x54, "KP_Down"}, {0x55, "KP_Next"}, {0x52, "KP_Insert"},
    {0x41, "KP_Delete"}, {0x4c, "KP_Enter"}, {0x35, "Escape"},
};
// clang-format on

TEST(KeyCodes, EveryKeyboardKeyLandsOnItsUsPosition) {
  // Ignoring the environment keeps XKB_DEFAULT_* variables from changing the keymap that the
  // expected names rely on.
  xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
  xkb_rule_names names{"evdev", "pc105", "us", "", ""};
  xkb_keymap* keymap = xkb_keymap_new_from_names(ctx, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
  ASSERT_NE(keymap, nullptr);
  for (const Row& r : kKeyboardKeys) {
    const auto kc = x_keycode_of_mac(r.mac);
    // This must stop the test on failure, because the empty optional would be dereferenced just
    // below.
    ASSERT_TRUE(kc) << std::hex << r.mac;
    const xkb_keysym_t* syms = nullptr;
    // Layout 0, level 0 is the key without modifiers, so the table lists keypad keys by their
    // cursor names: 0x59 is "KP_Home", not "KP_7".
    const int n = xkb_keymap_key_get_syms_by_level(keymap, *kc, 0, 0, &syms);
    // The name stays empty when the key has no keysym, so the comparison fails with a readable
    // message instead of reading syms.
    char name[64] = "";
    if (n > 0) xkb_keysym_get_name(syms[0], name, sizeof name);
    EXPECT_STREQ(name, r.us_keysym) << "mac code " << std::hex << r.mac << " at X " << std::dec
                                    << *kc << " (" << key_name_of_mac(r.mac) << ")";
  }
  xkb_keymap_unref(keymap);
  xkb_context_unref(ctx);
}

TEST(KeyCodes, TableIsOneToOneBothWays) {
  // X keycodes already met; a failed insert means that two Mac codes share a key and the reverse
  // lookup could not return both.
  std::set<uint32_t> seen;
  for (int32_t mac = 0; mac < 128; ++mac) {
    const auto kc = x_keycode_of_mac(mac);
    if (!kc) {
      EXPECT_STREQ(key_name_of_mac(mac), "");
      continue;
    }
    // X keycodes lie in 8..255, so a smaller or larger value could not be sent as a key event.
    EXPECT_GE(*kc, 8u);
    EXPECT_LE(*kc, 255u);
    EXPECT_TRUE(seen.insert(*kc).second) << "two Mac codes on X keycode " << *kc;
    EXPECT_EQ(mac_code_of_x_keycode(*kc), mac);
  }
}

TEST(KeyCodes, CodesOutsideTheTableHaveNoKey) {
  // 0x66 and 0x7f are within the range but have no key, while -1 and 0x80 lie just outside it.
  // 0x200 is code 0 with the Shift bit of a layout query added: the lookup takes bare codes and
  // does not strip such bits.
  for (int32_t code : {-1, 0x66, 0x7f, 0x80, 0x200, 0x200 + 0x00, 0x7fffffff})
    EXPECT_FALSE(x_keycode_of_mac(code)) << code;
  EXPECT_FALSE(mac_code_of_x_keycode(0));
  EXPECT_FALSE(mac_code_of_x_keycode(100000));
}

}  // namespace
}  // namespace platform
