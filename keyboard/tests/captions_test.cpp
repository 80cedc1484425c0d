// The key code of every key button and the captions of the character keys.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "keyboard/Finestra1.h"
#include "keyboard/core/key_tables.h"
#include "keyboard/tests/core_helpers.h"
#include "keyboard/tests/keyboard_fixture.h"
#include "platform/keyboard_layout_xkb.h"
#include "platform/text.h"

namespace keyboard::tests {
namespace {

using KeyCodeTest = KeyboardTest;
using CaptionTest = KeyboardTest;

// A row names its button in one of two ways: by an index into the Tasto array, or, when that index
// is negative, through its own function on the window.
bottone* ButtonOf(KeyboardWindow& w, const KeyCodeRow& row) {
  return row.tasto >= 0 ? w.Tasto(row.tasto) : row.named(w);
}

TEST_F(KeyCodeTest, StartUpGivesEveryKeyButtonTwoLowerCaseHexDigits) {
  Start();
  // Collects buttons, not row names, so two rows that lead to the same button are caught.
  std::set<bottone*> rows;
  for (const KeyCodeRow& row : KeyCodeTable()) {
    bottone* b = ButtonOf(w(), row);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(rows.insert(b).second) << NameOf(*b) << " twice";
    EXPECT_EQ(b->keycode, row.keycode) << NameOf(*b);
  }
  EXPECT_EQ(rows.size(), 103u);
  for (int i = 0; i < kTastoSlots; ++i) {
    keyboard::Tasto* key = w().Tasto(i);
    // The array has gaps, for example at 43, 44 and 68, where the lookup gives null.
    if (!key) continue;
    const std::string& code = key->keycode;
    ASSERT_EQ(code.size(), 2u) << "Tasto " << i;
    EXPECT_EQ(code.find_first_not_of("0123456789abcdef"), std::string::npos) << "Tasto " << i;
    EXPECT_LE(platform::hex_key_code(code), 0x7e) << "Tasto " << i;
  }
  EXPECT_EQ(w().TastoSU->keycode, "7e");
  // Code 00 is a real key, the one that shows "a" on a US layout. A button without a code
  // therefore holds an empty string, as TastoPREF does, and not "00".
  EXPECT_EQ(w().Tasto(26)->keycode, "00");
  EXPECT_EQ(w().TastoPREF->keycode, "");
  // Both buttons of a modifier pair post the left-hand key.
  EXPECT_EQ(w().TastoShift2->keycode, w().TastoShift1->keycode);
  EXPECT_EQ(w().TastoContr2->keycode, w().TastoContr1->keycode);
  EXPECT_EQ(w().TastoOpt2->keycode, w().TastoOpt1->keycode);
  EXPECT_EQ(w().TastoCom2->keycode, w().TastoCom1->keycode);
}

TEST_F(CaptionTest, CaptionTableAgreesWithTheKeyCodeTable) {
  Start();
  std::set<int> keys;
  for (const CaptionRow& row : CaptionTable()) {
    EXPECT_TRUE(keys.insert(row.tasto).second) << "Tasto " << row.tasto << " twice";
    ASSERT_NE(w().Tasto(row.tasto), nullptr) << row.tasto;
    EXPECT_EQ(platform::hex_key_code(w().Tasto(row.tasto)->keycode), row.code)
        << "Tasto " << row.tasto;
    // These are the keys that show "&" in the layout rows further down: key 8 under "us" with mask
    // 512, key 7 under "de" with mask 512, and key 2 under "fr" with no mask.
    EXPECT_EQ(row.ampersand, row.tasto == 2 || row.tasto == 7 || row.tasto == 8);
  }
  EXPECT_EQ(keys.size(), 47u);
}

TEST_F(CaptionTest, EachKeyAsksForItsCodePlusTheLatchedMaskAndShowsTheAnswer) {
  Start();
  platform::FakeKeyboardLayout layout;
  for (const CaptionRow& row : CaptionTable()) {
    layout.set(row.code + 2560, "c" + std::to_string(row.tasto));
  }
  // These two calls replace answers the loop has just set, so they must follow it. Code 18 is key
  // 2, asked for as 18 + 2560 = 2578; code 50 is key 1, asked for as 2610.
  layout.set(18 + 2560, "&");  // the "&" of the key with the marker shows as one "&"
  layout.set(50 + 2560, "");   // a key with no character
  w().Layout = &layout;
  // Every other button keeps its caption.
  std::map<std::string, std::string> others;
  for (gui::BevelButton* b : PlacedButtons(w())) others[NameOf(*b)] = b->Caption();
  // What is left in the map are the buttons that LayoutTastiera() must not touch. The erase relies
  // on NameOf() writing an array element as "Tasto 26".
  for (const CaptionRow& row : CaptionTable()) others.erase("Tasto " + std::to_string(row.tasto));

  w().KeycodeTastiModificatori = platform::kShiftBit + platform::kOptionBit;
  w().LayoutTastiera();

  // The layout was installed after start-up, so it has seen the queries of this one call: one for
  // each caption row, in table order.
  ASSERT_EQ(layout.queries().size(), 47u);
  for (size_t i = 0; i < CaptionTable().size(); ++i) {
    const CaptionRow& row = CaptionTable()[i];
    EXPECT_EQ(layout.queries()[i], row.code + 2560) << "row " << i;
    if (row.tasto == 2 || row.tasto == 1) continue;
    const std::string shown = "c" + std::to_string(row.tasto);
    // Key 8 holds the caption "&c8" and shows "c8", while key 26 has no marker and holds plain
    // "c26". For key 2 the marker and the answer "&" make "&&", which shows as "&".
    EXPECT_EQ(w().Tasto(row.tasto)->Caption(), row.ampersand ? "&" + shown : shown);
    EXPECT_EQ(w().Tasto(row.tasto)->DisplayCaption(), shown);
  }
  EXPECT_EQ(w().Tasto(2)->Caption(), "&&");
  EXPECT_EQ(w().Tasto(2)->DisplayCaption(), "&");
  EXPECT_EQ(w().Tasto(1)->Caption(), "");
  EXPECT_GE(layout.refreshes(), 1);
  for (gui::BevelButton* b : PlacedButtons(w())) {
    auto it = others.find(NameOf(*b));
    if (it != others.end()) {
      EXPECT_EQ(b->Caption(), it->second) << it->first;
    }
  }
}

TEST_F(CaptionTest, OfflineLayoutsCaptionTheKeysUnderEachMask) {
  struct Row {
    const char* layout;
    int32_t mask;
    int tasto;
    const char* shown;  // what the key shows (the "&" marker of keys 2, 7 and 8 not shown)
  };
  // clang-format off
  const Row rows[] = {
      {"us", 0,    26, "a"}, {"us", 0,    2, "1"},  {"us", 0,    1, "`"},
      {"us", 512,  26, "A"}, {"us", 512,  8, "&"},  {"us", 512,  1, "~"},
      {"us", 2560, 26, "A"}, {"us", 2560, 2, "!"},
      {"de", 0,    19, "z"}, {"de", 0,    39, "y"}, {"de", 0,    1, "^"},  // dead circumflex
      {"de", 0,    35, "ö"},
      {"de", 512,  19, "Z"}, {"de", 512,  7, "&"},  {"de", 512,  1, "°"},
      {"de", 2560, 14, "Ω"}, {"de", 2560, 26, "Æ"},
      {"fr", 0,    2, "&"},  {"fr", 0,    26, "q"}, {"fr", 0,    14, "a"},
      {"fr", 512,  2, "1"},  {"fr", 512,  36, "%"},
      {"fr", 2560, 14, "Æ"}, {"fr", 2560, 2, "¡"},
  };
  // clang-format on
  std::map<std::string, std::unique_ptr<platform::KeyboardLayout>> layouts;
  Start();
  for (const Row& r : rows) {
    // One layout is made for each name and reused by later rows. The map keeps them alive, because
    // the window is given a plain pointer.
    auto& layout = layouts[r.layout];
    if (!layout) layout = platform::make_named_keyboard_layout(r.layout);
    ASSERT_TRUE(layout) << r.layout;
    w().Layout = layout.get();
    w().KeycodeTastiModificatori = r.mask;
    w().LayoutTastiera();
    EXPECT_EQ(w().Tasto(r.tasto)->DisplayCaption(), r.shown)
        << r.layout << " mask " << r.mask << " Tasto " << r.tasto;
  }
  // Releasing the latch gives back the plain characters.
  w().Layout = layouts["us"].get();
  w().KeycodeTastiModificatori = 0;
  w().LayoutTastiera();
  EXPECT_EQ(w().Tasto(26)->Caption(), "a");
  // The marker stays in the stored caption even when the character is not "&"; DisplayCaption()
  // would give "7".
  EXPECT_EQ(w().Tasto(8)->Caption(), "&7");
}

}  // namespace
}  // namespace keyboard::tests
