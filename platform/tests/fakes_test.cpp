/*
 * Drives the platform fakes through the calls a caller would make and compares the strings they
 * log, or the state they report, with what is expected. Key postings go through KeyPosting objects
 * bound to a poster, speech goes through channels obtained from the speech fake, and FakeServices
 * offers the fakes as one bundle. Logs are mostly compared whole, so an extra, missing or
 * reordered event fails a test. Sound file loading and the opacity rule are checked here too, on
 * the real functions.
 */
#include <gtest/gtest.h>

#include "platform/services_fake.h"
#include "platform/text.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using Events = std::vector<std::string>;

TEST(FakeKeyPoster, RecordsEveryPostingInOrder) {
  FakeKeyPoster poster;
  KeyPosting t(poster);
  t.Keycode = kMacShift;
  t.PressRaw(true);
  KeyPosting once(poster);
  once.Keycode = 0;
  once.Press();
  t.PressRaw(false);
  t.MouseClick(true);
  t.MouseClick(false);
  // Codes are logged as two hex digits: kMacShift reads 38 and code 0 reads 00. Press() logs one
  // "press" event, not a down and an up.
  EXPECT_EQ(poster.events(), (Events{"down 38", "press 00", "up 38", "mouse down", "mouse up"}));
}

TEST(FakeKeyboardLayout, AnswersFromItsTableAndRecordsQueries) {
  // A table key is the key code plus its modifier bits: Shift is 512 and Option 2048, so the last
  // entry is 50 + 2560 = 2610.
  FakeKeyboardLayout layout({{0, "a"}, {0 + kShiftBit, "A"}, {50 + kShiftBit + kOptionBit, "`"}});
  layout.refresh();
  EXPECT_EQ(layout.character(0), "a");
  EXPECT_EQ(layout.character(512), "A");
  EXPECT_EQ(layout.character(50 + 2560), "`");
  // A code missing from the table gives an empty string, but the query is still recorded.
  EXPECT_EQ(layout.character(1), "");
  EXPECT_EQ(layout.queries(), (std::vector<int32_t>{0, 512, 2610, 1}));
  EXPECT_EQ(layout.refreshes(), 1);
}

TEST(FakeSpeech, ReleasingAChannelStopsItsSpeech) {
  FakeSpeech speech;
  auto voice = speech.default_voice();
  ASSERT_TRUE(voice);
  auto sc = speech.new_channel(*voice);
  ASSERT_TRUE(sc);
  sc->set_speak_numbers_literal(true);
  sc->set_speak_characters_literal(true);
  EXPECT_TRUE(sc->speak("a"));
  EXPECT_EQ(speech.speaking(), "a");
  sc = speech.new_channel(*voice);  // the replaced channel is released after the new one exists
  // Channel 1 was the one speaking, so its release clears the text; channel 2 has said nothing
  // yet.
  EXPECT_EQ(speech.speaking(), "");
  EXPECT_EQ(speech.events(),
            (Events{"default voice", "new channel 1", "channel 1 numbers literal on",
                    "channel 1 characters literal on", "channel 1 speak a", "new channel 2",
                    "channel 1 released"}));
}

TEST(FakeSpeech, CanLackAVoiceOrAChannelOrFailToSpeak) {
  FakeSpeech speech;
  speech.set_no_voice(true);
  EXPECT_FALSE(speech.default_voice());
  speech.set_no_voice(false);
  speech.set_no_channel(true);
  EXPECT_EQ(speech.new_channel(Voice{}), nullptr);
  speech.set_no_channel(false);
  speech.set_speak_fails(true);
  // This one becomes channel 1: the refused request above used up no number.
  auto sc = speech.new_channel(Voice{});
  EXPECT_FALSE(sc->speak("b"));
  EXPECT_EQ(speech.speaking(), "");
  EXPECT_EQ(speech.events().back(), "channel 1 speak b failed");
}

TEST(FakeSpeech, ChannelMayOutliveTheFake) {
  std::unique_ptr<SpeechChannel> sc;
  {
    FakeSpeech speech;
    sc = speech.new_channel(Voice{});
  }
  // Both this call and the release below run after the fake is destroyed, so neither may depend on
  // the fake's own storage.
  EXPECT_TRUE(sc->speak("c"));
  sc.reset();
}

TEST(FakeSound, RecordsVolumeAsGivenAndCanFail) {
  FakeSoundOutput sound;
  const SoundClip click{"click.wav", {1, 2, 3}};
  EXPECT_TRUE(sound.play(click, 0));
  EXPECT_TRUE(sound.play(click, 100));
  sound.set_fails(true);
  EXPECT_FALSE(sound.play(click, 50));
  EXPECT_EQ(sound.events(),
            (Events{"play click.wav 0", "play click.wav 100", "play click.wav 50 failed"}));
}

TEST(SoundFile, LoadsWholeFileAndRefusesMissingOrEmpty) {
  testing_support::TempDir dir;
  // The explicit length keeps the NUL and the byte after it; without it the string would end at
  // "RIFF".
  dir.write("click.wav", std::string("RIFF\0\x01", 6));
  const auto clip = load_sound_file((dir / "click.wav").string());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "click.wav");
  EXPECT_EQ(clip->data, (std::vector<uint8_t>{'R', 'I', 'F', 'F', 0, 1}));
  dir.write("empty.wav", "");
  EXPECT_FALSE(load_sound_file((dir / "empty.wav").string()));
  EXPECT_FALSE(load_sound_file((dir / "missing.wav").string()));
}

TEST(Transparency, FakePassesLevelsUnchangedRealRuleClamps) {
  FakeWindowTransparency transparency;
  transparency.make_transparent(7);
  transparency.set_transparency(7, -29);
  transparency.set_transparency(7, 269);
  EXPECT_EQ(transparency.events(),
            (Events{"make transparent 7", "window 7 level -29", "window 7 level 269"}));

  struct Row {
    int32_t level;
    // Opacity is (255 - level) / 255 with the level held to 0..240: 51 gives 204 / 255 = 0.8, and
    // 269 counts as 240, giving 15 / 255.
    double opacity;
  } rows[] = {{-29, 1.0}, {0, 1.0}, {51, 0.8}, {240, 15 / 255.0}, {269, 15 / 255.0}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(opacity_for_level(r.level), r.opacity) << r.level;
}

TEST(FakeServices, BundleReachesEachFake) {
  FakeServices fakes;
  Services s = fakes.services();
  KeyPosting t(s.key_poster);
  t.Keycode = 0x24;
  t.Press();
  EXPECT_EQ(fakes.key_poster.events(), (Events{"press 24"}));
  // Comparing addresses shows that the bundle refers to the fakes themselves, so events caused
  // through it appear in their logs.
  EXPECT_EQ(&s.keyboard_layout, &fakes.keyboard_layout);
  EXPECT_EQ(&s.speech, &fakes.speech);
  EXPECT_EQ(&s.sound, &fakes.sound);
  EXPECT_EQ(&s.transparency, &fakes.transparency);
}

}  // namespace
}  // namespace platform
