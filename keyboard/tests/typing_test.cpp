// Typing: the typing methods, character keys (click, dwell, repeat), latched modifiers and the
// special keys, all observed through one ordered journal of what reached the platform.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <future>
#include <memory>

#include <algorithm>
#include <string>
#include <vector>

#include "keyboard/construction/resources.h"
#include "keyboard/services.h"
#include "keyboard/shell/startup.h"
#include "keyboard/tests/typing_fixture.h"
#include "platform/background_audio.h"
#include "platform/keyboard_layout.h"
#include "platform/speech_fake.h"
#include "testing/temp_dir.h"

namespace keyboard::tests {
namespace {

using Log = std::vector<std::string>;

// Tests that need latches set them through real button clicks, then start from an empty journal,
// so an expected log holds only what the method under test posted.
class TypingMethods : public TypingTest {
 protected:
  // Latches the modifiers of the buttons clicked, then forgets what that posted.
  void Latch(std::initializer_list<bottone*> buttons) {
    for (bottone* b : buttons) ui.Click(*b);
    journal.clear();
  }
};

// Scrivi posts the key and its click first, then lifts the latches in a fixed order: Shift,
// Option, Control, Command. The caption mask loses one modifier at a time: with Shift, Option
// (2048) and Control (4096) latched, it reads 6144 after Shift, 4096 after Option and 0 after
// Control. Command's release renews no captions, and Caps Lock stays on.
TEST_F(TypingMethods, ScriviPostsClicksThenReleasesEachLatchWithItsCaptions) {
  struct Row {
    const char* name;
    std::vector<bottone * KeyboardWindow::*> latched;
    Log log;
    // What KeycodeTastiModificatori holds once the key is typed; 1024 is Caps Lock, the one latch
    // that outlasts a character.
    int mask_after;
  };
  // clang-format off
  const std::vector<Row> rows = {
      {"nothing latched", {}, {"press 00", "click 50"}, 0},
      {"Shift and Command", {&KeyboardWindow::TastoShift1, &KeyboardWindow::TastoCom2},
       {"press 00", "click 50", "up 38", "captions 0", "up 37"}, 0},
      {"Shift, Option and Control",
       {&KeyboardWindow::TastoShift2, &KeyboardWindow::TastoOpt1, &KeyboardWindow::TastoContr2},
       {"press 00", "click 50", "up 38", "captions 6144", "up 3a", "captions 4096", "up 3b",
        "captions 0"}, 0},
      {"Caps Lock and Shift", {&KeyboardWindow::TastoLock, &KeyboardWindow::TastoShift1},
       {"press 00", "click 50", "up 38", "captions 1024"}, 1024},
      {"Command alone", {&KeyboardWindow::TastoCom1}, {"press 00", "click 50", "up 37"}, 0},
  };
  // clang-format on
  w().MultiClick = "spento";
  for (const Row& row : rows) {
    // Typing has already lifted the other latches of the row before, so Caps Lock alone has to be
    // clicked off.
    if (w().LockPremuto) ui.Click(*w().TastoLock);  // each row starts with nothing latched
    journal.clear();
    for (auto button : row.latched) ui.Click(*(w().*button));
    journal.clear();
    // With MultiClick off the press is not taken over, so this click reaches Scrivi through
    // Tasto_Action.
    ui.Click(Key(26));
    EXPECT_EQ(journal.log, row.log) << row.name;
    EXPECT_EQ(w().KeycodeTastiModificatori, row.mask_after) << row.name;
    EXPECT_FALSE(w().ShiftPremuto || w().OptionPremuto || w().ControlPremuto || w().CommandPremuto)
        << row.name;
    // The rows click one button of a pair, but both must read as released.
    for (bottone* b : {w().TastoShift1, w().TastoShift2, w().TastoOpt1, w().TastoOpt2,
                       w().TastoContr1, w().TastoContr2, w().TastoCom1, w().TastoCom2})
      EXPECT_FALSE(b->Value()) << row.name << " " << b->Name();
    EXPECT_EQ(w().LockPremuto, row.mask_after == 1024) << row.name;
    EXPECT_EQ(w().TastoLock->Value(), row.mask_after == 1024) << row.name;
  }
}

TEST_F(TypingMethods, SpokenFeedbackDropsTheMnemonicMarkAndSpeaksBeforeTheReleases) {
  // The layout's characters of the keys "1" (code 18) and "6" (code 22), which the captions give
  // with the mnemonic mark in front.
  fakes.keyboard_layout.set(18, "1");
  // A shifted character is looked up under the key code plus the Shift bit.
  fakes.keyboard_layout.set(18 + platform::kShiftBit, "!");
  fakes.keyboard_layout.set(22, "6");
  w().LayoutTastiera();
  ASSERT_EQ(Key(2).Caption(), "&1");
  ASSERT_EQ(Key(7).Caption(), "&6");
  w().Parla = "acceso";
  journal.clear();

  // The shortened caption stays until the captions are next renewed.
  w().Scrivi(2);
  // The journal writes key codes in hexadecimal: 18 reads 12, and 22 reads 16 further down.
  EXPECT_EQ(journal.log, (Log{"press 12", "click 50", "say 1"}));
  EXPECT_EQ(Key(2).Caption(), "1");
  EXPECT_EQ(fakes.speech.speaking(), "1");

  // With Shift latched the shifted character is spoken, before Shift is released and the captions
  // are renewed.
  Latch({w().TastoShift1});
  ASSERT_EQ(Key(2).Caption(), "&!");
  w().Scrivi(2);
  EXPECT_EQ(journal.log, (Log{"press 12", "click 50", "say !", "up 38", "captions 0"}));
  EXPECT_EQ(fakes.speech.speaking(), "!");
  // Releasing Shift renewed the captions, which brings back the mark that speaking had dropped.
  EXPECT_EQ(Key(2).Caption(), "&1");

  w().Parla = "spento";
  journal.clear();
  w().Scrivi(7);
  EXPECT_EQ(journal.log, (Log{"press 16", "click 50"}));
  // With speech off the caption is not shortened, so the mark stays.
  EXPECT_EQ(Key(7).Caption(), "&6");
}

// Two keys typed in a row must not queue up: the first channel is released, and the second gets
// its literal settings for numbers and characters anew, because they belong to a channel.
TEST_F(TypingMethods, EachSpokenKeyTakesANewChannelThatCutsThePreviousShort) {
  w().Parla = "acceso";
  w().Scrivi(26);
  w().Scrivi(27);
  const Log& e = fakes.speech.events();
  EXPECT_NE(std::find(e.begin(), e.end(), "channel 1 released"), e.end());
  EXPECT_NE(std::find(e.begin(), e.end(), "channel 2 numbers literal on"), e.end());
  EXPECT_NE(std::find(e.begin(), e.end(), "channel 2 characters literal on"), e.end());
  EXPECT_EQ(fakes.speech.speaking(), Key(27).Caption());
}

TEST_F(TypingMethods, SpeechThatCannotStartShowsOneBoxAndTypingGoesOn) {
  struct Row {
    const char* name;
    // A switch of the fake, turned on before the row types and off after it, so each failure is
    // tested alone.
    void (platform::FakeSpeech::*fault)(bool);
  };
  const Row rows[] = {{"no voice", &platform::FakeSpeech::set_no_voice},
                      {"no channel", &platform::FakeSpeech::set_no_channel},
                      {"speaking fails", &platform::FakeSpeech::set_speak_fails}};
  w().Parla = "acceso";
  // Messages pile up over the rows, so the expected number grows by one per failure.
  size_t boxes = 0;
  for (const Row& row : rows) {
    (fakes.speech.*row.fault)(true);
    // Latched so that there is a release to post after the failed speech; without it the log could
    // not show that typing carries on past the box.
    Latch({w().TastoCom1});
    w().Scrivi(26);
    EXPECT_EQ(ui.Messages().size(), ++boxes) << row.name;
    EXPECT_EQ(ui.Messages().back(), "Can't speak :-(") << row.name;
    EXPECT_EQ(journal.log.front(), "press 00") << row.name;
    EXPECT_EQ(journal.log.back(), "up 37") << row.name;  // the release follows the box
    (fakes.speech.*row.fault)(false);
  }
}

TEST_F(TypingMethods, ClickPlaysAtTheKeyClickVolumeOnlyWhenOnAndNeverWithoutItsSound) {
  w().volumeclick = 0;
  w().Suona();
  w().SuonoTasto = "spento";
  w().volumeclick = 80;
  w().Suona();
  // One entry for two calls: volume 0 still plays, while SuonoTasto off plays nothing, whatever
  // the volume.
  EXPECT_EQ(journal.log, (Log{"click 0"}));

  // A program without its key-click sound still types, silently.
  testing_support::TempDir empty;
  ForgetResources();
  application().SetResourceFolder(empty.path());
  w().SuonoTasto = "acceso";
  journal.clear();
  w().Scrivi(26);
  w().ScriviTastiSpeciali("24");
  // Neither a character key nor a special key logs a click, yet both are posted.
  EXPECT_EQ(journal.log, (Log{"press 00", "press 24"}));
}

TEST_F(TypingMethods, ModifierTextsToggleLatchesAndSetBothButtons) {
  w().ScriviTastiModificatori("41");  // names no modifier
  EXPECT_TRUE(journal.log.empty());
  EXPECT_TRUE(w().t.has_value());

  w().ScriviTastiModificatori("37");
  EXPECT_TRUE(w().TastoCom1->Value() && w().TastoCom2->Value());
  w().ScriviTastiModificatori("37");
  EXPECT_FALSE(w().TastoCom1->Value() || w().TastoCom2->Value());
  w().ScriviTastiModificatori("3a");
  w().ScriviTastiModificatori("39");
  w().ScriviTastiModificatori("39");
  // Each toggle posts the key event, then a click, then the captions where the mask changed them:
  // Option gives 2048, Caps Lock adds 1024 to make 3072, and lifting it returns to 2048. Command
  // changes no captions in either direction.
  EXPECT_EQ(journal.log, (Log{"down 37", "click 50", "up 37", "click 50",  //
                              "down 3a", "click 50", "captions 2048",      //
                              "down 39", "click 50", "captions 3072",      //
                              "up 39", "click 50", "captions 2048"}));
  EXPECT_TRUE(w().OptionPremuto && w().TastoOpt1->Value() && w().TastoOpt2->Value());
  EXPECT_FALSE(w().LockPremuto || w().TastoLock->Value());
}

TEST_F(TypingMethods, SpecialKeysKeepLatchesAndCaptions) {
  Latch({w().TastoShift2});
  w().ScriviTastiSpeciali("7C");
  // No "up 38" and no captions follow, unlike after Scrivi: a latched Shift stays for the next
  // special key. The text's "7C" is logged in lower case.
  EXPECT_EQ(journal.log, (Log{"press 7c", "click 50"}));
  EXPECT_TRUE(w().ShiftPremuto);
}

TEST_F(TypingMethods, PastingALabelPutsItOnTheClipboardAndPostsCommandV) {
  Latch({w().TastoCom1});
  w().IncollaLabel("Buongiorno");
  EXPECT_EQ(ui.clipboard, "Buongiorno");
  // The paste posts a Command press of its own although Command is already latched, so it does not
  // depend on the latch.
  EXPECT_EQ(journal.log, (Log{"down 37", "press 09", "up 37"}));
  EXPECT_TRUE(w().CommandPremuto);  // lifted in the system, still shown latched
  EXPECT_TRUE(w().TastoCom1->Value());
}

TEST_F(TypingMethods, ContextMenuIsAControlClickAtThePointer) {
  w().AttivaMenuContestuale();
  // Control is posted directly around the mouse press rather than through the latch, which is why
  // ControlPremuto stays false. The leading "mouse up" ends a press still being held, as in the
  // long-press menu.
  EXPECT_EQ(journal.log, (Log{"mouse up", "down 3b", "mouse down", "mouse up", "up 3b"}));
  EXPECT_FALSE(w().ControlPremuto);
}

TEST_F(TypingMethods, BringingToFrontAsksForTheKeyboardsOwnProcess) {
  w().PortaInPrimoPiano();
  EXPECT_EQ(front.brought, (std::vector<int>{static_cast<int>(::getpid())}));
}

TEST_F(TypingMethods, QuittingWithLatchesPostsTheirKeyUpsAndUnlocksCapsLock) {
  Latch({w().TastoShift1, w().TastoLock, w().TastoCom2});
  application().Quit();
  // Quitting lifts Caps Lock too, which typing leaves on, and renews no captions.
  EXPECT_EQ(journal.log, (Log{"up 38", "up 39", "up 37"}));
}

TEST_F(TypingMethods, ClosingTheWindowReleasesTheLatchesOnce) {
  Latch({w().TastoContr1});
  w().ReleaseLatches();
  // The first call clears the mask, the flags and the buttons, so the second finds nothing to
  // post.
  w().ReleaseLatches();
  EXPECT_EQ(journal.log, (Log{"up 3b"}));
  EXPECT_EQ(w().KeycodeTastiModificatori, 0);
  EXPECT_FALSE(w().ControlPremuto || w().TastoContr1->Value() || w().TastoContr2->Value());
}

// A desktop whose message box stays up for five seconds while the loop (and its timers) runs on.
class SlowReaderDriver : public gui::testing::HeadlessDriver {
 public:
  void MessageBox(const std::string& text) override {
    HeadlessDriver::MessageBox(text);
    ++open;
    most_open = std::max(most_open, open);
    // Advancing the clock from inside the box lets the timers fire while it is open. Only the
    // outermost box does so: a nested one would raise most_open to 2 without advancing the clock
    // again.
    if (open == 1) clock.advance(5000);
    --open;
  }
  int open = 0;
  int most_open = 0;
};

TEST(SpeechFailureBox, TimersTypingBehindTheBoxDoNotStackMoreBoxes) {
  testing_support::TempDir prefs;
  testing_support::ConfigHome config_home(prefs.path());
  SlowReaderDriver ui;
  platform::FakeServices fakes;
  ForgetResources();
  StartupOptions options;
  options.resource_folder = ResourceFolder();
  {
    // Lives in an inner block so that the program is gone before the services and resources are
    // cleared.
    auto program = StartProgram(ui, ui.clock, fakes.services(), options);
    ui.Start();
    KeyboardWindow& w = Finestra1();
    w.Show();
    w.Tasto(26)->keycode = "00";
    w.Parla = "acceso";
    w.AutoClick = "acceso";
    fakes.speech.set_speak_fails(true);
    ui.Hover(*w.Tasto(26));
    ui.Advance(2000);  // the first dwell tick fails to speak; two more tick behind its box
    EXPECT_EQ(ui.Messages(), (Log{"Can't speak :-("}));
    EXPECT_EQ(ui.most_open, 1);
    // The two ticks behind the box still post their key: three presses for one message, so only
    // the further boxes are held back.
    EXPECT_EQ(fakes.key_poster.events(), (Log{"press 00", "press 00", "press 00"}));
    // Once dismissed, the next failure shows its own box.
    ui.Advance(6000);
    EXPECT_EQ(ui.Messages().size(), 2u);
  }
  ClearServices();
  ForgetResources();
}

TEST(SpeechFailureBox, ATextThatWaitedForTheSpeechSetUpAndWasNotSpokenShowsTheBoxOnce) {
  struct Row {
    const char* name;
    bool voice;  // without one the set-up makes no speech; with one, speaking fails (no device)
  };
  for (const Row& row : {Row{"no voice", false}, Row{"no sound device", true}}) {
    SCOPED_TRACE(row.name);
    testing_support::TempDir prefs;
    testing_support::ConfigHome config_home(prefs.path());
    std::promise<void> release;
    // Declared before audio because the set-up reads it by reference and must find it alive for as
    // long as audio exists.
    std::shared_future<void> released = release.get_future().share();
    // The real hand-over: the set-up runs on a thread of its own, held until the text waits.
    platform::BackgroundAudio audio(
        [&] {
          released.wait();
          platform::AudioParts parts;
          if (row.voice) {
            auto speech = std::make_unique<platform::FakeSpeech>();
            speech->set_speak_fails(true);
            parts.speech = std::move(speech);
          }
          return parts;
        },
        platform::Voice{"en"});
    platform::FakeServices fakes;
    gui::testing::HeadlessDriver ui;
    ForgetResources();
    StartupOptions options;
    options.resource_folder = ResourceFolder();
    {
      // The speech service is the one from audio, not the fake's; the other services stay fakes.
      auto program = StartProgram(ui, ui.clock,
                                  {fakes.key_poster, fakes.keyboard_layout, audio.speech(),
                                   fakes.sound, fakes.transparency, fakes.front_process},
                                  options);
      ui.Start();
      KeyboardWindow& w = Finestra1();
      w.Parla = "acceso";
      w.Scrivi(26);
      w.Scrivi(27);  // its channel cuts the first text short: only this one waits
      EXPECT_EQ(ui.Messages(), Log{}) << "answered as started while the set-up runs";

      release.set_value();
      ASSERT_TRUE(audio.wait_until_ready());
      // The late failure is reported on a turn of the program's loop, not from the set-up's
      // thread, so no box can be expected before this call.
      program->Loop().turn(0);
      EXPECT_EQ(ui.Messages(), (Log{"Can't speak :-("}));
      program->Loop().turn(0);
      EXPECT_EQ(ui.Messages().size(), 1u) << "once";
      // From now on the failure is known at once.
      w.Scrivi(26);
      // With the set-up finished, Scrivi shows the box before it returns; the turn that follows
      // must not report the same failure again.
      EXPECT_EQ(ui.Messages().size(), 2u);
      program->Loop().turn(0);
      EXPECT_EQ(ui.Messages().size(), 2u);
    }
    // Each row builds its own services, so none of this row's may stay registered for the next.
    ClearServices();
    ForgetResources();
  }
}

}  // namespace
}  // namespace keyboard::tests
