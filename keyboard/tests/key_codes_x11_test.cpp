// The key codes by what they type: every key button's code, posted through the X11 poster on a
// private Xvfb, reaches a focused X client as the key at that button's place on the keyboard, with
// Num Lock off (Xvfb's start) and on; the keypad types its digits either way and leaves Num Lock
// as it was.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "keyboard/Finestra1.h"
#include "keyboard/core/key_tables.h"
#include "keyboard/tests/core_helpers.h"
#include "keyboard/tests/keyboard_fixture.h"
#include "platform/key_poster_x11.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/xvfb.h"
#include "platform/text.h"

namespace keyboard::tests {
namespace {

// A key button by its place, and the keysym it types on a US keymap (evdev rules, Xvfb's
// default). The modifiers post by function: Command the shortcut modifier Control_R, Option the
// third level.
struct Row {
  const char* name;  // "Tasto" for an element of the key array
  int index;
  const char* keysym;
};

// clang-format off
constexpr Row kKeys[] = {
    // function-key row, left to right
    {"Tasto", 69, "F1"}, {"Tasto", 70, "F2"}, {"Tasto", 71, "F3"}, {"Tasto", 72, "F4"},
    {"Tasto", 73, "F5"}, {"Tasto", 74, "F6"}, {"Tasto", 75, "F7"}, {"Tasto", 77, "F8"},
    {"Tasto", 78, "F9"}, {"Tasto", 79, "F10"}, {"Tasto", 80, "F11"}, {"Tasto", 81, "F12"},
    {"Tasto", 82, "XF86Tools"}, {"Tasto", 83, "XF86Launch5"}, {"Tasto", 84, "XF86Launch6"},
    // row 1
    {"Tasto", 1, "grave"}, {"Tasto", 2, "1"}, {"Tasto", 3, "2"}, {"Tasto", 4, "3"},
    {"Tasto", 5, "4"}, {"Tasto", 6, "5"}, {"Tasto", 7, "6"}, {"Tasto", 8, "7"}, {"Tasto", 9, "8"},
    {"Tasto", 10, "9"}, {"Tasto", 11, "0"}, {"Tasto", 12, "minus"}, {"Tasto", 13, "equal"},
    {"TastoDel", -1, "BackSpace"},
    // row 2
    {"TastoTab", -1, "Tab"}, {"Tasto", 14, "q"}, {"Tasto", 15, "w"}, {"Tasto", 16, "e"},
    {"Tasto", 17, "r"}, {"Tasto", 18, "t"}, {"Tasto", 19, "y"}, {"Tasto", 20, "u"},
    {"Tasto", 21, "i"}, {"Tasto", 22, "o"}, {"Tasto", 23, "p"}, {"Tasto", 24, "bracketleft"},
    {"Tasto", 25, "bracketright"}, {"Tasto", 90, "backslash"},
    // row 3
    {"TastoLock", -1, "Caps_Lock"}, {"Tasto", 26, "a"}, {"Tasto", 27, "s"}, {"Tasto", 28, "d"},
    {"Tasto", 29, "f"}, {"Tasto", 30, "g"}, {"Tasto", 31, "h"}, {"Tasto", 32, "j"},
    {"Tasto", 33, "k"}, {"Tasto", 34, "l"}, {"Tasto", 35, "semicolon"},
    {"Tasto", 36, "apostrophe"}, {"TastoRet", -1, "Return"},
    // row 4
    {"TastoShift1", -1, "Shift_L"}, {"Tasto", 39, "z"}, {"Tasto", 40, "x"}, {"Tasto", 41, "c"},
    {"Tasto", 42, "v"}, {"Tasto", 37, "b"}, {"Tasto", 38, "n"}, {"Tasto", 45, "m"},
    {"Tasto", 46, "comma"}, {"Tasto", 47, "period"}, {"Tasto", 48, "slash"},
    {"TastoShift2", -1, "Shift_L"},
    // row 5
    {"TastoContr1", -1, "Control_L"}, {"TastoOpt1", -1, "ISO_Level3_Shift"},
    {"TastoCom1", -1, "Control_R"}, {"TastoSpazio", -1, "space"},
    {"TastoContr2", -1, "Control_L"}, {"TastoOpt2", -1, "ISO_Level3_Shift"},
    {"TastoCom2", -1, "Control_R"},
    // arrows
    {"TastoSINISTRA", -1, "Left"}, {"TastoGIU", -1, "Down"}, {"TastoDESTRA", -1, "Right"},
    {"TastoSU", -1, "Up"},
    // navigation block: Help sits where Insert is
    {"Tasto", 67, "Insert"}, {"Tasto", 66, "Home"}, {"Tasto", 65, "Prior"},
    {"Tasto", 64, "Delete"}, {"Tasto", 91, "End"}, {"Tasto", 92, "Next"},
    // numeric keypad, whatever Num Lock is: Clear sits where Num Lock is (and its key is never
    // posted: Clear is disabled)
    {"Tasto", 49, "Num_Lock"}, {"Tasto", 50, "KP_Equal"}, {"Tasto", 51, "KP_Divide"},
    {"Tasto", 52, "KP_Multiply"}, {"Tasto", 53, "KP_7"}, {"Tasto", 54, "KP_8"},
    {"Tasto", 55, "KP_9"}, {"Tasto", 56, "KP_Subtract"}, {"Tasto", 57, "KP_4"},
    {"Tasto", 58, "KP_5"}, {"Tasto", 59, "KP_6"}, {"Tasto", 60, "KP_Add"},
    {"Tasto", 61, "KP_1"}, {"Tasto", 62, "KP_2"}, {"Tasto", 63, "KP_3"},
    {"Tasto", 0, "KP_0"}, {"Tasto", 76, "KP_Decimal"}, {"TastoEnt", -1, "KP_Enter"},
};
// clang-format on

using KeyCodesOnX11 = KeyboardTest;

TEST_F(KeyCodesOnX11, EveryKeyTypesTheKeyAtItsPlaceWithNumLockOffAndOn) {
  platform::test_support::Xvfb x;
  ASSERT_TRUE(x.ok());
  platform::test_support::KeyReceiver receiver(x.display());
  ASSERT_TRUE(receiver.ok());
  std::unique_ptr<platform::KeyPoster> poster = platform::make_x11_key_poster(x.display().c_str());
  ASSERT_NE(poster, nullptr);
  Start();

  using platform::test_support::num_lock;
  ASSERT_FALSE(num_lock(x.display())) << "Xvfb starts with Num Lock off";
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "Num Lock on" : "Num Lock off");
    std::set<const bottone*> seen;
    for (const Row& row : kKeys) {
      bottone* button = w().FindAs<bottone>(row.name, row.index);
      ASSERT_NE(button, nullptr) << row.name << " " << row.index;
      const std::string where = NameOf(*button) + " \"" + button->keycode + "\"";
      EXPECT_TRUE(seen.insert(button).second) << where << " twice";
      platform::test_support::set_num_lock(x.display(), on);
      // What typing it posts: a press of its code (Caps Lock: a press to lock, one to unlock).
      poster->press_key(platform::hex_key_code(button->keycode));
      const size_t events = std::string(row.keysym) == "Caps_Lock" ? 4 : 2;
      const std::vector<std::string> got = receiver.take(events);
      ASSERT_EQ(got.size(), events) << where;
      ASSERT_EQ(got[0].rfind("down ", 0), 0u) << where << ": " << got[0];
      EXPECT_EQ(receiver.typed(got[0]), row.keysym) << where << ": " << got[0];
      // The key at Num Lock's place switches it; every other key leaves it as it was.
      if (std::string(row.keysym) != "Num_Lock") {
        EXPECT_EQ(num_lock(x.display()), on) << where;
      }
    }
    // Every key button the key code table names, and no other.
    EXPECT_EQ(seen.size(), KeyCodeTable().size());
    EXPECT_EQ(receiver.take_all(), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace keyboard::tests
