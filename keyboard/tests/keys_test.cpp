// The keys by mouse and timer: character keys (click, repeat, dwell), the modifier buttons and
// the special keys, on the manual clock at the design periods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keyboard/tests/typing_fixture.h"

namespace keyboard::tests {
namespace {

using Log = std::vector<std::string>;
using KeysTest = TypingTest;

// The 700 ms hold types nothing: the delay is past, so the release no longer types, and the first
// repeat is not due until 800.
TEST_F(KeysTest, HoldTimeDecidesHowOftenARepeatingKeyTypes) {
  struct Row {
    int hold_ms;
    Log typed;  // by the time of the release
  };
  // Delay 600 ms, repeat 200 ms: typed on release before the delay, else at 800, 1000, 1200 ...
  const Row rows[] = {{300, {"press 00"}},
                      {700, {}},
                      {900, {"press 00"}},
                      {1250, {"press 00", "press 00", "press 00"}}};
  // With the sound off the log holds the posted keys alone; with it on, typing also logs "click
  // 50".
  w().SuonoTasto = "spento";
  for (const Row& row : rows) {
    journal.clear();
    Hold(Key(26), row.hold_ms);
    EXPECT_EQ(journal.log, row.typed) << row.hold_ms << " ms";
    EXPECT_FALSE(Key(26).Value()) << row.hold_ms << " ms";
    ui.Advance(2000);  // nothing more once released
    EXPECT_EQ(journal.log, row.typed) << row.hold_ms << " ms";
  }
}

TEST_F(KeysTest, HeldKeyIsDrawnPressedAndRepeatsFirstAtDelayPlusPeriod) {
  w().SuonoTasto = "spento";
  ui.Hover(Key(26));
  ui.Press();
  EXPECT_TRUE(Key(26).Value());
  // One millisecond short of 800, the delay of 600 plus one period of 200, so the next step pins
  // the first character to its exact time.
  ui.Advance(799);
  EXPECT_TRUE(journal.log.empty());
  ui.Advance(1);
  EXPECT_EQ(journal.log, (Log{"press 00"}));
  // Moving off the held key does not stop it; only the release does.
  ui.MoveAway();
  ui.Advance(200);
  EXPECT_EQ(journal.log.size(), 2u);
  ui.Release();
  EXPECT_EQ(journal.log.size(), 2u);
}

TEST_F(KeysTest, ReleasingAwayFromTheKeyBeforeTheDelayStillTypesIt) {
  w().SuonoTasto = "spento";
  ui.Hover(Key(26));
  ui.Press();
  ui.MoveAway();
  // No time has passed on the manual clock, so this counts as a short click, and the key types
  // although the pointer is elsewhere.
  ui.Release();
  EXPECT_EQ(journal.log, (Log{"press 00"}));
}

TEST_F(KeysTest, ShiftLatchedAppliesToTheFirstRepeatedCharacterOnly) {
  ui.Click(*w().TastoShift1);
  journal.clear();
  w().SuonoTasto = "spento";
  // Holding 1050 ms takes in the repeats at 800 and 1000. Shift is let go (up 38, captions back to
  // mask 0) only after the first post, so the second character is plain.
  Hold(Key(26), 1050);
  EXPECT_EQ(journal.log, (Log{"press 00", "up 38", "captions 0", "press 00"}));
}

TEST_F(KeysTest, WithRepeatOffAClickTypesThroughTheAction) {
  w().MultiClick = "spento";
  Hold(Key(26), 1500);
  EXPECT_EQ(journal.log, (Log{"press 00", "click 50"}));
}

TEST_F(KeysTest, DwellingTypesTheKeyEveryPeriodUntilThePointerLeaves) {
  w().AutoClick = "acceso";
  w().SuonoTasto = "spento";
  ui.Hover(Key(26));
  ui.Advance(1999);
  EXPECT_TRUE(journal.log.empty());
  ui.Advance(1);
  EXPECT_EQ(journal.log.size(), 1u);
  ui.Advance(3000);  // 5 s in all: typed at 2 s and 4 s
  EXPECT_EQ(journal.log, (Log{"press 00", "press 00"}));
  ui.MoveAway();
  ui.Advance(10000);
  EXPECT_EQ(journal.log.size(), 2u);
  EXPECT_EQ(w().TimerAutoClick->Mode(), 0);
}

TEST_F(KeysTest, HighlightFollowsThePointerAndAPressAndHoldLeavesTheKeyDrawnReleased) {
  w().EvidenziaTasto = "acceso";
  ui.Hover(Key(26));
  EXPECT_TRUE(Key(26).Value());
  // Hovering had already drawn the key pressed; the press and release must still end with it drawn
  // released.
  Hold(Key(26), 100);
  EXPECT_FALSE(Key(26).Value());
  ui.Hover(Key(27));
  EXPECT_FALSE(Key(26).Value());
  EXPECT_TRUE(Key(27).Value());
}

TEST_F(KeysTest, ModifierButtonsPostTheLeftKeyCodeAndShowTheLatchOnBothButtons) {
  ui.Click(*w().TastoShift2);
  EXPECT_EQ(journal.log, (Log{"down 38", "click 50", "captions 512"}));
  EXPECT_TRUE(w().ShiftPremuto && w().TastoShift1->Value() && w().TastoShift2->Value());
  journal.clear();
  // Either button of the pair undoes the latch: the other one set it, this one clears it, and both
  // post code 38.
  ui.Click(*w().TastoShift1);
  EXPECT_EQ(journal.log, (Log{"up 38", "click 50", "captions 0"}));
  EXPECT_FALSE(w().ShiftPremuto || w().TastoShift1->Value() || w().TastoShift2->Value());

  struct Row {
    std::vector<bottone * KeyboardWindow::*> clicked;
    int mask;
  };
  // clang-format off
  const Row rows[] = {
      {{&KeyboardWindow::TastoShift1, &KeyboardWindow::TastoOpt2}, 2560},
      {{&KeyboardWindow::TastoShift2, &KeyboardWindow::TastoLock, &KeyboardWindow::TastoOpt1,
        &KeyboardWindow::TastoContr2}, 7680},
      {{&KeyboardWindow::TastoCom2}, 0},
  };
  // clang-format on
  for (const Row& row : rows) {
    for (auto b : row.clicked) ui.Click(*(w().*b));
    // The mask is the sum of the latched modifiers: 512 for Shift and 2048 for Option make 2560,
    // Lock and Control bring 5120 more for 7680, and Command adds nothing.
    EXPECT_EQ(w().KeycodeTastiModificatori, row.mask);
    // Each button toggles, so a second round of clicks unlatches them all and the next row starts
    // from mask 0.
    for (auto b : row.clicked) ui.Click(*(w().*b));  // and back up
    EXPECT_EQ(w().KeycodeTastiModificatori, 0);
  }
  journal.clear();
  ui.Click(*w().TastoCom2);
  EXPECT_EQ(journal.log, (Log{"down 37", "click 50"}));  // no captions for Command
  EXPECT_TRUE(w().TastoCom1->Value());
}

TEST_F(KeysTest, DwellingOnAModifierLatchesAfterOneSecondAndReleasesAfterTwo) {
  w().AutoClick = "acceso";
  ui.Hover(*w().TastoOpt2);
  ui.Advance(1000);
  EXPECT_EQ(journal.log, (Log{"down 3a", "click 50", "captions 2048"}));
  EXPECT_TRUE(w().OptionPremuto && w().TastoOpt1->Value() && w().TastoOpt2->Value());
  ui.Advance(1000);
  EXPECT_FALSE(w().OptionPremuto || w().TastoOpt1->Value() || w().TastoOpt2->Value());
  EXPECT_EQ(w().KeycodeTastiModificatori, 0);
  ui.Advance(1000);
  EXPECT_TRUE(w().OptionPremuto);
  ui.MoveAway();
  ui.Advance(5000);
  // Leaving stops the toggling but keeps the latch. Three toggles of three entries each (key,
  // click, captions) make the nine below.
  EXPECT_TRUE(w().OptionPremuto);
  EXPECT_EQ(journal.log.size(), 9u);

  // With dwelling off resting does nothing and the dwell code stays as it was.
  w().AutoClick = "spento";
  ui.Hover(*w().TastoCom1);
  ui.Advance(5000);
  EXPECT_EQ(journal.log.size(), 9u);
  // Still Option's code, which the log writes as 3a: resting on Command did not replace it.
  EXPECT_EQ(w().KeycodeTastoModificatore, "3A");
}

// The nine special keys: their code, and whether they dwell and repeat.
struct Special {
  bottone* KeyboardWindow::*button;
  const char* code;
  bool dwells;
  bool repeats;
};
// clang-format off
const Special kSpecials[] = {
    {&KeyboardWindow::TastoTab,      "30", false, false},
    {&KeyboardWindow::TastoDel,      "33", true,  true},
    {&KeyboardWindow::TastoRet,      "24", true,  false},
    {&KeyboardWindow::TastoSpazio,   "31", true,  true},
    {&KeyboardWindow::TastoEnt,      "4c", true,  false},
    {&KeyboardWindow::TastoSU,       "7e", true,  true},
    {&KeyboardWindow::TastoGIU,      "7d", true,  true},
    {&KeyboardWindow::TastoDESTRA,   "7c", true,  true},
    {&KeyboardWindow::TastoSINISTRA, "7b", true,  true},
};
// clang-format on

TEST_F(KeysTest, SpecialKeysByClickShortClickHoldAndDwell) {
  // The keypad's Enter key is on screen in the extended look only.
  ASSERT_TRUE(ui.ChooseMenu("AspettoTastieraestesa"));
  w().SuonoTasto = "spento";
  for (const Special& s : kSpecials) {
    bottone& key = *(w().*s.button);
    const std::string press = std::string("press ") + s.code;
    SCOPED_TRACE(key.Name());
    ASSERT_TRUE(key.Visible());

    w().MultiClick = "spento";
    journal.clear();
    Hold(key, 1500);
    EXPECT_EQ(journal.log, Log{press}) << "click, repeat off";

    w().MultiClick = "acceso";
    journal.clear();
    Hold(key, 100);
    EXPECT_EQ(journal.log, Log{press}) << "short click, repeat on";

    journal.clear();
    // Repeating keys type at 800, 1000 and 1200 ms; the others type once for the whole hold.
    Hold(key, 1250);
    EXPECT_EQ(journal.log, (s.repeats ? Log{press, press, press} : Log{press})) << "held 1.25 s";
    EXPECT_FALSE(key.Value());

    w().AutoClick = "acceso";
    journal.clear();
    // The pointer is taken off first, so that the hover enters the key afresh with dwelling
    // already on.
    ui.MoveAway();
    ui.Hover(key);
    ui.Advance(3500);  // the dwell period is 1 s
    ui.MoveAway();
    ui.Advance(3000);
    // Keys that dwell post at 1, 2 and 3 s; the 3 s after leaving add nothing.
    EXPECT_EQ(journal.log, (s.dwells ? Log{press, press, press} : Log{})) << "dwell";
    // Off again, or the long holds of the next row would also type by dwelling.
    w().AutoClick = "spento";
  }
}

TEST_F(KeysTest, ThreeRightArrowsWithShiftLatchedKeepShiftHeldAndTheCaptions) {
  ui.Click(*w().TastoShift1);
  journal.clear();
  for (int i = 0; i < 3; ++i) ui.Click(*w().TastoDESTRA);
  // Unlike a character key, an arrow does not use up the latch: there is no up 38 and no captions
  // entry between the presses.
  EXPECT_EQ(journal.log,
            (Log{"press 7c", "click 50", "press 7c", "click 50", "press 7c", "click 50"}));
  EXPECT_TRUE(w().ShiftPremuto && w().TastoShift1->Value() && w().TastoShift2->Value());
}

TEST_F(KeysTest, HoldingTheSpaceBarWhileDwellingTypesAtBothPeriods) {
  w().SuonoTasto = "spento";
  w().AutoClick = "acceso";
  // The repeat and the dwelling run side by side. Both fall due at 1000, so two of the three equal
  // entries come from the same instant.
  Hold(*w().TastoSpazio, 1050);  // dwell at 1000, repeat at 800 and 1000
  EXPECT_EQ(journal.log, (Log{"press 31", "press 31", "press 31"}));
}

TEST_F(KeysTest, PassingFromOneSpecialKeyToAnotherDwellsOnTheSecond) {
  w().SuonoTasto = "spento";
  w().AutoClick = "acceso";
  ui.Hover(*w().TastoSU);
  ui.Advance(500);
  ui.Hover(*w().TastoGIU);
  // Half a second on the first key was under its 1 s period, so it typed nothing; after a second
  // here the log holds this key's code alone.
  ui.Advance(1000);
  EXPECT_EQ(journal.log, (Log{"press 7d"}));
}

}  // namespace
}  // namespace keyboard::tests
