#include <string>

#include <gtest/gtest.h>

#include "platform/keyboard_layout_xkb.h"

namespace platform {
namespace {

// Captions from layouts compiled offline, at the masks the keyboard latches most: none, Shift
// (512), Shift+Option (2560), plus Caps Lock, Option and Control where a layout shows their rule.
struct Row {
  const char* layout;
  int32_t code;
  int32_t mask;
  const char* character;
};
// clang-format off
constexpr Row kRows[] = {
    {"us", 0x32,    0, "`"},      {"us", 0x32,  512, "~"},      {"us", 0x32, 2560, "~"},
    {"us", 0x12,    0, "1"},      {"us", 0x12,  512, "!"},      {"us", 0x12, 2560, "!"},
    {"us", 0x0c,    0, "q"},      {"us", 0x0c,  512, "Q"},      {"us", 0x0c, 2560, "Q"},
    {"us", 0x0c, 1024, "Q"},      {"us", 0x12, 1024, "1"},      {"us", 0x2a,    0, "\\"},
    {"us", 0x0c, 4096, "\x11"},   // Control gives the control character, as it comes
    {"us", 0x13, 4096, ""},       // Control-2 is NUL: no character
    {"de", 0x10,    0, "z"},      {"de", 0x06,    0, "y"},      // Z and Y swapped
    {"de", 0x10,  512, "Z"},      {"de", 0x06,  512, "Y"},
    {"de", 0x32,    0, "^"},      // dead circumflex shows its accent
    {"de", 0x18,    0, "\u00B4"}, {"de", 0x18,  512, "`"},      // dead acute, dead grave
    {"de", 0x32,  512, "\u00B0"}, {"de", 0x1b,    0, "\u00DF"}, {"de", 0x29,  512, "\u00D6"},
    {"de", 0x0c, 2048, "@"},      {"de", 0x0c, 2560, "\u03A9"}, {"de", 0x12, 2560, "\u00A1"},
    {"fr", 0x12,    0, "&"},      {"fr", 0x12,  512, "1"},      {"fr", 0x12, 2560, "\u00A1"},
    {"fr", 0x0c,    0, "a"},      {"fr", 0x00,    0, "q"},      {"fr", 0x06,    0, "w"},
    {"fr", 0x0d,    0, "z"},      {"fr", 0x2e,    0, ","},      {"fr", 0x29,    0, "m"},
    {"fr", 0x21,    0, "^"},      {"fr", 0x21,  512, "\u00A8"}, // dead circumflex, diaeresis
    {"fr", 0x13,    0, "\u00E9"}, {"fr", 0x13, 1024, "\u00C9"}, {"fr", 0x0c,  512, "A"},
};
// clang-format on

TEST(XkbLayout, CaptionsOfOfflineLayouts) {
  for (const char* name : {"us", "de", "fr"}) {
    auto layout = make_named_keyboard_layout(name);
    ASSERT_NE(layout, nullptr) << name;
    layout->refresh();
    for (const Row& r : kRows) {
      if (std::string(r.layout) != name) continue;
      EXPECT_EQ(layout->character(r.code + r.mask), r.character)
          << name << " code " << std::hex << r.code << " mask " << std::dec << r.mask;
    }
  }
}

TEST(XkbLayout, NeverAnswersNulAndUnknownKeysGiveNothing) {
  for (const char* name : {"us", "de", "fr"}) {
    auto layout = make_named_keyboard_layout(name);
    ASSERT_NE(layout, nullptr);
    for (int32_t mask = 0; mask <= 0x1E00; mask += 0x200)
      for (int32_t code = 0; code < 128; ++code) {
        const std::string c = layout->character(code + mask);
        EXPECT_EQ(c.find('\0'), std::string::npos) << name << " " << code << "+" << mask;
      }
    EXPECT_EQ(layout->character(0x66), "");  // no key at this code
    EXPECT_EQ(layout->character(0x7a), "");  // F1 types nothing
    EXPECT_EQ(layout->character(0x0c + 256),
              layout->character(0x0c));  // the Command bit adds nothing
  }
}

TEST(XkbLayout, UnknownLayoutNameGivesNoLayout) {
  EXPECT_EQ(make_named_keyboard_layout("no-such-layout"), nullptr);
}

TEST(XkbLayout, WithoutDisplayTheSystemLayoutIsTheNamedDefault) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  setenv("XKB_DEFAULT_LAYOUT", "de", 1);
  auto de = make_system_keyboard_layout();
  unsetenv("XKB_DEFAULT_LAYOUT");
  auto us = make_system_keyboard_layout();
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_NE(de, nullptr);
  ASSERT_NE(us, nullptr);
  EXPECT_EQ(de->character(0x10), "z");
  EXPECT_EQ(us->character(0x10), "y");
  EXPECT_EQ(make_x11_keyboard_layout(":4242"), nullptr);  // no server there
}

}  // namespace
}  // namespace platform
