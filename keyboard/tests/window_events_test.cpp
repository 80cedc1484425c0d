// Transparency fades, the long-press context menu, self-minimising and the mini window, on the
// manual clock in 10 ms ticks.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/tests/typing_fixture.h"

namespace keyboard::tests {
namespace {

using Log = std::vector<std::string>;

class WindowEventsTest : public TypingTest {
 protected:
  // The transparency levels given to the keyboard window on each of `ticks` 10 ms ticks; a tick
  // that gave none reads "-".
  std::vector<std::string> Ticks(int ticks) {
    std::vector<std::string> out;
    for (int i = 0; i < ticks; ++i) {
      size_t before = ui.TransparencyCalls().size();
      ui.Advance(10);
      out.push_back(ui.TransparencyCalls().size() == before
                        ? "-"
                        : std::to_string(ui.TransparencyCalls().back().level));
    }
    return out;
  }
  void EnterKeyboard() { ui.MoveTo(w(), 2, 2); }
  void LeaveKeyboard() { ui.MoveTo(1020, 760); }
};

std::vector<std::string> Delay(std::vector<std::string> then) {
  std::vector<std::string> out(20, "-");
  out.insert(out.end(), then.begin(), then.end());
  return out;
}

TEST_F(WindowEventsTest, FadesWaitTwentyTicksThenStepByThirtyPastTheBoundAndStop) {
  w().TrasparenzaGraduale = "acceso";
  w().LivelloTrasparenza = 170;
  w().NTrasparenza = 170;
  EnterKeyboard();
  EXPECT_EQ(Ticks(28), Delay({"140", "110", "80", "50", "20", "-10", "-", "-"}));
  EXPECT_EQ(w().NTrasparenza, 0);
  EXPECT_EQ(w().TimerTraspON->Mode(), 0);

  LeaveKeyboard();
  EXPECT_EQ(Ticks(28), Delay({"30", "60", "90", "120", "150", "180", "-", "-"}));
  EXPECT_EQ(w().NTrasparenza, 170);
  EXPECT_EQ(w().TimerTraspOFF->Mode(), 0);
}

TEST_F(WindowEventsTest, LeavingMidFadeReversesFromTheCurrentLevelAfterAFreshDelay) {
  w().TrasparenzaGraduale = "acceso";
  w().LivelloTrasparenza = 170;
  w().NTrasparenza = 170;
  EnterKeyboard();
  EXPECT_EQ(Ticks(23), Delay({"140", "110", "80"}));
  LeaveKeyboard();
  EXPECT_EQ(w().TimerTraspON->Mode(), 0);
  EXPECT_EQ(Ticks(25), Delay({"110", "140", "170", "-", "-"}));
  EXPECT_EQ(w().NTrasparenza, 170);
}

TEST_F(WindowEventsTest, LevelZeroFadesStopWithoutTouchingTheWindow) {
  w().TrasparenzaGraduale = "acceso";
  LeaveKeyboard();
  EnterKeyboard();  // NTrasparenza 0 already
  EXPECT_EQ(Ticks(25), std::vector<std::string>(25, "-"));
  LeaveKeyboard();  // LivelloTrasparenza 0
  EXPECT_EQ(Ticks(25), std::vector<std::string>(25, "-"));
  EXPECT_EQ(w().TimerTraspOFF->Mode(), 0);
  EXPECT_EQ(w().NTrasparenza, 0);
}

TEST_F(WindowEventsTest, VisiblePreferencesStopThePointerFromFadingButNotFromCountingDown) {
  w().TrasparenzaGraduale = "acceso";
  w().EffettoScomparsa = "acceso";
  w().LivelloTrasparenza = 90;
  Preferenze().SetLeft(3000);  // shown, but not under the pointer
  Preferenze().Show();
  EnterKeyboard();
  LeaveKeyboard();
  EXPECT_EQ(w().TimerTraspON->Mode(), 0);
  EXPECT_EQ(w().TimerTraspOFF->Mode(), 0);
  EXPECT_EQ(w().TimerFin2ON->Mode(), 2);
}

TEST_F(WindowEventsTest, ResizingFadesTowardTheLevelWhenSelfMinimisingIsOn) {
  w().TrasparenzaGraduale = "spento";
  w().LivelloTrasparenza = 60;
  ui.DragResize(w(), {{500, 305}});
  EXPECT_EQ(w().TimerTraspOFF->Mode(), 0);
  w().EffettoScomparsa = "acceso";
  ui.DragResize(w(), {{520, 305}, {540, 305}});
  EXPECT_EQ(Ticks(23), Delay({"30", "60", "-"}));
}

// ---- the long-press context menu

struct PressRow {
  const char* name;
  std::optional<std::string> front;
  int count;       // TempoMenuContestuali
  int moved_x;     // pointer moved this far right after the first count tick
  int release_ms;  // the press ends this long after it began
  bool menu;
};

TEST_F(WindowEventsTest, LongPressPostsAControlClickOnlyForAStillPressWhileTheFinderIsInFront) {
  // Watch tick at 200 ms sees the press; count ticks at 400, 600, ... the fifth at 1200.
  // clang-format off
  const PressRow rows[] = {
      {"still press",                  "Finder",   5, 0, 1300, true},
      {"name in any case",             "FINDER",   5, 0, 1300, true},
      {"exactly at the tolerance",     "finder",   5, 5, 1300, true},
      {"one pixel past",               "finder",   5, 6, 1300, false},
      {"released before the count",    "finder",   5, 0, 1150, false},
      {"another application in front", "nautilus", 5, 0, 1300, false},
      {"no front process known",       std::nullopt, 5, 0, 1300, false},
      {"count of 0",                   "finder",   0, 0, 3000, false},
      {"count below 0",                "finder",  -1, 0, 3000, false},
  };
  // clang-format on
  w().TolleranzaMenu = 5;
  for (const PressRow& row : rows) {
    front.front = row.front;
    w().TempoMenuContestuali = row.count;
    w().TimerMenu1->SetMode(2);
    ui.MoveTo(900, 700);
    journal.clear();
    ui.Press();
    ui.Advance(450);
    if (row.moved_x) ui.MoveTo(900 + row.moved_x, 700);
    ui.Advance(row.release_ms - 450);
    ui.Release();
    ui.Advance(200);  // the release is seen
    EXPECT_EQ(journal.log,
              row.menu ? (Log{"mouse up", "down 3b", "mouse down", "mouse up", "up 3b"}) : Log{})
        << row.name;
    EXPECT_EQ(w().contatore, 0) << row.name;
    EXPECT_FALSE(w().CursoreTroppoMosso) << row.name;
    w().TimerMenu1->SetMode(0);
    w().TimerMenu2->SetMode(0);
  }
}

TEST_F(WindowEventsTest, MovingBackIntoTheToleranceDoesNotResumeTheCount) {
  front.front = "Finder";
  w().TempoMenuContestuali = 5;
  w().TolleranzaMenu = 3;
  w().TimerMenu1->SetMode(2);
  ui.MoveTo(900, 700);
  ui.Press();
  ui.Advance(450);
  ui.MoveTo(900, 710);
  ui.Advance(200);
  ui.MoveTo(900, 700);
  ui.Advance(3000);
  EXPECT_TRUE(journal.log.empty());
  EXPECT_TRUE(w().CursoreTroppoMosso);
  ui.Release();
  ui.Advance(200);
  EXPECT_FALSE(w().CursoreTroppoMosso);
  EXPECT_EQ(w().TimerMenu1->Mode(), 2);
}

// ---- self-minimising and the mini window

class MinimisingTest : public WindowEventsTest {
 protected:
  MinimisingTest() : mini(keyboard::Finestra2()) {
    w().EffettoScomparsa = "acceso";
    w().TempoFinestraScomparsa = 5;
    w().SetLeft(100);
    w().SetTop(200);
    mini.SetLeft(700);
    mini.SetTop(600);
  }
  MiniWindow& mini;
};

// What keeps the keys needed for a while: the countdown stands still during it.
enum class Pause { kNone, kPreferences, kDialog, kSheet, kMenu };

TEST_F(MinimisingTest, CountdownReplacesTheKeyboardByTheMiniWindow) {
  struct Row {
    const char* name;
    const char* fin2libera;
    int r;
    Pause pause;       // for the first ten ticks
    bool mini_key;     // the mini key pressed as the countdown starts
    int minimised_on;  // the tick that ends the countdown
    int mini_left, mini_top;
  };
  // clang-format off
  const Row rows[] = {
      {"shared place",              "",        0, Pause::kNone,        false,  6, 100, 200},
      {"shared place, spento",      "SPENTO",  0, Pause::kNone,        false,  6, 100, 200},
      {"own place",                 "acceso",  0, Pause::kNone,        false,  6, 700, 600},
      {"r already at the delay",    "",        5, Pause::kNone,        false,  1, 100, 200},
      {"r past the delay",          "",       50, Pause::kNone,        false,  1, 100, 200},
      {"paused by preferences",     "",        0, Pause::kPreferences, false, 16, 100, 200},
      {"paused by a file dialog",   "",        0, Pause::kDialog,      false, 16, 100, 200},
      {"paused by a sheet",         "",        0, Pause::kSheet,       false, 16, 100, 200},
      {"paused by an open menu",    "",        0, Pause::kMenu,        false, 16, 100, 200},
      {"mini key meanwhile",        "",        0, Pause::kNone,        true,   6, 100, 200},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    w().Show();
    mini.Hide();
    mini.SetLeft(700);
    mini.SetTop(600);
    w().Fin2Libera = row.fin2libera;
    w().r = row.r;
    EnterKeyboard();
    LeaveKeyboard();
    ASSERT_EQ(w().TimerFin2ON->Mode(), 2);
    std::optional<gui::Application::ModalLoop> dialog;
    gui::Window* sheet = nullptr;
    switch (row.pause) {
      case Pause::kNone:
        break;
      case Pause::kPreferences:
        Preferenze().Show();  // away from the pointer's path: it is hidden
        break;
      case Pause::kDialog:
        dialog.emplace(nullptr);  // a dialog of the desktop's, as the file dialogs run
        break;
      case Pause::kSheet:
        sheet = &gui::Create<gui::Window>();
        sheet->SetFrame(8);
        sheet->SetLeft(3000);
        sheet->AttachTo(mini);
        sheet->Show();
        break;
      case Pause::kMenu:
        gui::Application::Current()->SetMenuOpen(true);  // as the desktop tells
        break;
    }
    if (row.mini_key) {
      w().TastoMINI_Action(*w().TastoMINI);
      EXPECT_TRUE(mini.Visible());
      ui.MoveByUser(mini, 300, 300);
    }
    int ended = 0;
    for (int tick = 1; tick <= 30 && !ended; ++tick) {
      if (tick == 11) {
        Preferenze().Hide();
        dialog.reset();
        gui::Application::Current()->SetMenuOpen(false);
        if (sheet) sheet->Close();
      }
      ui.Advance(10);
      if (w().TimerFin2ON->Mode() == 0) ended = tick;
    }
    EXPECT_EQ(ended, row.minimised_on);
    EXPECT_FALSE(w().Visible());
    EXPECT_TRUE(mini.Visible());
    EXPECT_EQ(mini.Left(), row.mini_left);
    EXPECT_EQ(mini.Top(), row.mini_top);
  }
}

TEST_F(MinimisingTest, ComingBackOntoTheKeyboardCancelsTheCountdown) {
  EnterKeyboard();
  LeaveKeyboard();
  ui.Advance(30);  // r counts 1 to 3 of 5
  ASSERT_EQ(w().TimerFin2ON->Mode(), 2);
  EnterKeyboard();
  EXPECT_EQ(w().TimerFin2ON->Mode(), 0);
  ui.Advance(1000);
  EXPECT_TRUE(w().Visible());  // it does not vanish under the pointer
  EXPECT_FALSE(mini.Visible());
}

TEST_F(MinimisingTest, RestingOnTheMiniWindowBringsTheKeyboardBackToItsPlace) {
  w().TastoMINI_Action(*w().TastoMINI);
  ui.MoveByUser(mini, 300, 320);
  ui.MoveTo(mini, 40, 30);
  EXPECT_EQ(w().TimerFin2OFF->Mode(), 2);
  ui.Advance(50);  // r counts 1 to 5
  EXPECT_TRUE(mini.Visible());
  ui.Advance(10);
  EXPECT_FALSE(mini.Visible());
  EXPECT_TRUE(w().Visible());
  EXPECT_EQ(w().Left(), 300);
  EXPECT_EQ(w().Top(), 320);
  EXPECT_EQ(w().r, 0);
  EXPECT_EQ(w().TimerFin2OFF->Mode(), 0);
  EXPECT_EQ(w().TimerFin2ON->Mode(), 2);
}

// A menu opened from the mini window counts as part of it: the pen on the menu still rests on the
// mini window, but the keys do not come back under the menu until it has closed.
TEST_F(MinimisingTest, TheReturnCountdownStandsStillWhileAMenuIsOpen) {
  w().TastoMINI_Action(*w().TastoMINI);
  ui.MoveTo(mini, 40, 30);
  gui::Application::Current()->SetMenuOpen(true);
  ui.Advance(200);
  EXPECT_TRUE(mini.Visible());
  EXPECT_FALSE(w().Visible());
  gui::Application::Current()->SetMenuOpen(false);
  ui.Advance(60);
  EXPECT_FALSE(mini.Visible());
  EXPECT_TRUE(w().Visible());
}

TEST_F(MinimisingTest, LeavingTheMiniWindowStopsTheReturnCountdown) {
  w().TastoMINI_Action(*w().TastoMINI);
  ui.MoveTo(mini, 40, 30);
  ui.Advance(30);
  LeaveKeyboard();
  EXPECT_EQ(w().TimerFin2OFF->Mode(), 0);
  ui.Advance(1000);
  EXPECT_TRUE(mini.Visible());
}

TEST_F(MinimisingTest, ClickOnTheMiniWindowBringsTheKeyboardBackAndRestartsTheCountdown) {
  struct Row {
    const char* flag;
    int countdown_mode;
  };
  for (const Row& row : {Row{"acceso", 2}, Row{"spento", 0}}) {
    w().EffettoScomparsa = row.flag;
    w().TimerFin2ON->SetMode(0);
    w().TastoMINI_Action(*w().TastoMINI);
    EXPECT_EQ(w().TimerFin2ON->Mode(), 0) << row.flag;  // the mini key starts nothing
    ui.MoveByUser(mini, 310, 330);
    journal.clear();
    // The event itself: a real click leaves the pointer on the keyboard shown under it, whose
    // MouseEnter then cancels the countdown.
    EXPECT_FALSE(mini.MouseDown(2, 30));
    EXPECT_EQ(journal.log, (Log{"click 50"})) << row.flag;
    EXPECT_FALSE(mini.Visible()) << row.flag;
    EXPECT_TRUE(w().Visible()) << row.flag;
    EXPECT_EQ(w().Left(), 310) << row.flag;
    EXPECT_EQ(w().Top(), 330) << row.flag;
    EXPECT_EQ(w().TimerFin2ON->Mode(), row.countdown_mode) << row.flag;
  }
  w().TastoMINI_Action(*w().TastoMINI);
  ui.ClickAt(mini, 2, 30);  // by the pointer, beside the caption
  EXPECT_TRUE(w().Visible());
  EXPECT_FALSE(mini.Visible());

  // A dialog waiting for a name keeps the keyboard's own clicks, not the mini window's: it brings
  // back the keys that type into the dialog.
  w().TastoMINI_Action(*w().TastoMINI);
  gui::Application::ModalLoop dialog(nullptr);
  ui.ClickAt(mini, 2, 30);
  EXPECT_TRUE(w().Visible());
  EXPECT_FALSE(mini.Visible());
}

// A modal loop (here File > Preferences) holds back the keyboard's clicks but not the pointer:
// entering and leaving still switch the self-minimising timers, the hover highlight follows the
// pointer, and resting on the mini window still counts the return.
TEST_F(MinimisingTest, DuringAModalLoopThePointerStillDrivesTheKeyboardAndTheMiniWindow) {
  w().TrasparenzaGraduale = "acceso";
  w().EvidenziaTasto = "acceso";
  w().ToolbarAttiva = "acceso";
  w().RidimensionaTastiera();  // the toolbar row, with the Pref key, on screen
  EnterKeyboard();
  LeaveKeyboard();
  ASSERT_EQ(w().TimerFin2ON->Mode(), 2);  // a countdown started before the dialog
  bool stepped = false;
  ui.WhenModal([&](gui::Window& modal) {
    modal.SetLeft(3000);  // off the pointer's path
    // The pen comes back onto the keys to type into the dialog: the countdown is cancelled.
    ui.Hover(*w().TastoPREF);
    EXPECT_EQ(w().TimerFin2ON->Mode(), 0);
    EXPECT_TRUE(w().TastoPREF->Value());
    // Leaving switches the timers again; the countdown stands still while the preferences show.
    LeaveKeyboard();
    EXPECT_FALSE(w().TastoPREF->Value());
    EXPECT_EQ(w().TimerFin2ON->Mode(), 2);
    ui.Advance(200);
    EXPECT_TRUE(w().Visible());

    w().TastoMINI_Action(*w().TastoMINI);
    ui.MoveTo(mini, 40, 30);
    EXPECT_EQ(w().TimerFin2OFF->Mode(), 2);
    ui.Advance(60);  // r counts 1 to 5, then the keyboard returns
    EXPECT_TRUE(w().Visible());
    EXPECT_FALSE(mini.Visible());

    EnterKeyboard();
    EXPECT_EQ(w().TimerFin2ON->Mode(), 0);
    stepped = true;
    modal.Hide();
  });
  ASSERT_TRUE(ui.ChooseMenu("ApplePreferenze"));
  ASSERT_TRUE(stepped);
  EXPECT_EQ(ui.StarvedModals(), 0);
  // The keyboard does not vanish under the resting pen, and knows the pen is on it.
  ui.Advance(1000);
  EXPECT_TRUE(w().Visible());
  EXPECT_FALSE(mini.Visible());
  EXPECT_TRUE(w().Mouse().Inside());
  LeaveKeyboard();
  EXPECT_EQ(w().TimerFin2ON->Mode(), 2);
}

TEST_F(MinimisingTest, MiniKeyUsesItsOwnPlaceOrTopFiftyAndOnlyUserMovesAreKept) {
  w().Fin2Libera = "acceso";
  w().Fin2Left = 40;
  w().TastoMINI_Action(*w().TastoMINI);
  EXPECT_EQ(mini.Top(), 50);
  EXPECT_EQ(mini.Left(), 40);
  EXPECT_EQ(w().Fin2Top, 0);  // a move by code is no user's move

  ui.MoveByUser(mini, 410, 420);
  EXPECT_EQ(w().Fin2Left, 410);
  EXPECT_EQ(w().Fin2Top, 420);
  w().Show();
  mini.Hide();
  w().TastoMINI_Action(*w().TastoMINI);
  EXPECT_EQ(mini.Left(), 410);
  EXPECT_EQ(mini.Top(), 420);
}

TEST_F(MinimisingTest, MiniCaptionFollowsTheWindowSize) {
  struct Row {
    int width, height;
    double caption;
  };
  for (const Row& row : {Row{200, 30, 28}, Row{100, 22, 20}, Row{82, 64, 16}, Row{40, 60, 8}}) {
    ui.ResizeByUser(mini, row.width, row.height);
    EXPECT_EQ(mini.StaticText1->TextSize(), row.caption) << row.width << " x " << row.height;
    EXPECT_EQ(w().Fin2Width, row.width);
    EXPECT_EQ(w().Fin2Height, row.height);
  }
}

}  // namespace
}  // namespace keyboard::tests
