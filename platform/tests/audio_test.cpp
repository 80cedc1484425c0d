/*
 * Plays clips and speech through ALSA's file device and judges them by the samples that land in
 * the file. The tests that measure a finished sound wait for it before reading, because the player
 * may still be writing when play() or speak() returns. Sounds are checked by sample value and
 * count, speech by its length alone.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "platform/audio_player.h"
#include "platform/sound_alsa.h"
#include "platform/speech_espeak.h"
#include "platform/tests/audio_files.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using test_support::file_device;
using test_support::kNoDevice;
using test_support::samples_in;
using test_support::wav;

TEST(AlsaSound, PlaysAtTheGivenVolumeClampedToRange) {
  struct Row {
    // 150 and -5 lie outside the range and have to give the same samples as 100 and 0.
    int32_t volume;
    int16_t sample;
  } rows[] = {{100, 10000}, {50, 5000}, {0, 0}, {150, 10000}, {-5, 0}};
  testing_support::TempDir dir;
  for (const Row& r : rows) {
    // A file for each row, so that no row can pass on the samples of the one before.
    const auto out = dir / ("out" + std::to_string(r.volume) + ".raw");
    AlsaSoundOutput sound(file_device(out));
    ASSERT_TRUE(sound.play(wav(10000, 800), r.volume)) << r.volume;
    sound.wait();
    const auto samples = samples_in(out);
    ASSERT_EQ(samples.size(), 800u) << r.volume;
    EXPECT_EQ(samples.front(), r.sample) << r.volume;
    // The first and last samples together show that the scaling reached both ends of the clip.
    EXPECT_EQ(samples.back(), r.sample) << r.volume;
  }
}

TEST(AlsaSound, WithoutDeviceOrReadableClipPlaysNothing) {
  AlsaSoundOutput none(kNoDevice);
  EXPECT_FALSE(none.play(wav(1000, 100), 50));
  // Has to return although no sound was started; otherwise the test would hang here.
  none.wait();

  testing_support::TempDir dir;
  AlsaSoundOutput sound(file_device(dir / "out.raw"));
  // The device works here, so the false comes from decoding: neither four stray bytes nor an empty
  // clip can be opened as a sound file.
  EXPECT_FALSE(sound.play(SoundClip{"junk", {1, 2, 3, 4}}, 50));
  EXPECT_FALSE(sound.play(SoundClip{"empty", {}}, 50));
}

TEST(AlsaSound, ANewSoundCutsTheOldOneShort) {
  testing_support::TempDir dir;
  AlsaSoundOutput sound(file_device(dir / "out.raw"));
  // A whole second at the 8000 samples per second that wav() writes, followed at once by a
  // hundredth of a second.
  ASSERT_TRUE(sound.play(wav(100, 8000), 100));
  ASSERT_TRUE(sound.play(wav(200, 80), 100));
  sound.wait();
  const auto samples = samples_in(dir / "out.raw");
  ASSERT_EQ(samples.size(), 80u);  // the device was opened afresh for the second sound
  EXPECT_EQ(samples.front(), 200);
}

class EspeakSpeech : public ::testing::Test {
 protected:
  // Speaks the text with a newly made Speech and channel and returns how many samples were
  // written. A missing voice or channel is reported and counts as 0.
  size_t spoken_samples(const std::string& text, bool numbers, bool characters) {
    // The counter gives each call its own file, so one count cannot include another's samples.
    const auto out = dir_ / ("speech" + std::to_string(++n_) + ".raw");
    auto speech = make_espeak_speech(file_device(out));
    auto voice = speech->default_voice();
    EXPECT_TRUE(voice);
    // EXPECT does not leave the function, so this return keeps the empty voice from being
    // dereferenced below.
    if (!voice) return 0;
    auto channel = speech->new_channel(*voice);
    EXPECT_NE(channel, nullptr);
    if (!channel) return 0;
    channel->set_speak_numbers_literal(numbers);
    channel->set_speak_characters_literal(characters);
    EXPECT_TRUE(channel->speak(text));
    // Has to come before the release, which would cut the speech off and make the count too small.
    wait_until_spoken(*channel);
    channel.reset();
    return samples_in(out).size();
  }

  testing_support::TempDir dir_;
  int n_ = 0;
};

TEST_F(EspeakSpeech, SpeaksAndSpellsWhereTheLiteralFlagsAsk) {
  const size_t a = spoken_samples("a", true, true);
  EXPECT_GT(a, 1000u);
  // Literal: nearer the digits or letters said one by one than the number or the word; a flag
  // for the other kind of character leaves the text as it is.
  struct Row {
    const char* text;
    bool numbers, characters;
    const char* spelled;
  } rows[] = {{"1234", true, false, "1 2 3 4"}, {"house", false, true, "h o u s e"}};
  for (const Row& r : rows) {
    const double literal = double(spoken_samples(r.text, r.numbers, r.characters));
    // The flags swapped: "1234" holds nothing but digits, so the characters flag alone finds
    // nothing to spell.
    const double other_flag = double(spoken_samples(r.text, r.characters, r.numbers));
    const double spelled = double(spoken_samples(r.spelled, false, false));
    const double plain = double(spoken_samples(r.text, false, false));
    // More than a quarter longer or shorter than plain: if plain gives 10000 samples, literal has
    // to fall outside 7500 to 12500.
    EXPECT_GT(std::abs(literal / plain - 1.0), 0.25) << r.text;
    EXPECT_LT(std::abs(literal - spelled), std::abs(literal - plain)) << r.text;
    // Lengths are compared within 5 percent because the same text may differ by a few samples from
    // one time to the next.
    EXPECT_NEAR(other_flag / plain, 1.0, 0.05) << r.text;
  }
  // Markup characters are spoken, not taken as markup.
  EXPECT_GT(spoken_samples("<&>", true, true), 1000u);
}

TEST_F(EspeakSpeech, ReleasingTheChannelStopsItsSpeech) {
  std::string text;
  // Long enough that the speech cannot be over by itself when the channel is released.
  for (int i = 0; i < 200; ++i) text += "the quick brown fox jumps over the lazy dog. ";
  const auto out = dir_ / "long.raw";
  auto speech = make_espeak_speech(file_device(out));
  auto channel = speech->new_channel(*speech->default_voice());
  ASSERT_TRUE(channel->speak(text));
  // No wait before this: the release itself has to end the writing, or the two counts below could
  // differ.
  channel.reset();
  const size_t cut = samples_in(out).size();
  EXPECT_EQ(samples_in(out).size(), cut) << "nothing is written after the release";
  // Two hundred sentences take minutes to say; what was written before the release is far less.
  EXPECT_LT(cut, size_t(22050) * 60);

  // A new channel speaks after the old one is released.
  channel = speech->new_channel(*speech->default_voice());
  ASSERT_TRUE(channel->speak("b"));
  wait_until_spoken(*channel);
  EXPECT_GT(samples_in(out).size(), 1000u);
}

TEST(EspeakSpeechNoDevice, SpeakingFailsWithoutSoundDevice) {
  EXPECT_FALSE(AudioPlayer::device_answers(kNoDevice));
  auto speech = make_espeak_speech(kNoDevice);
  auto voice = speech->default_voice();
  // The voice depends on the engine alone, so it is there without a device; the failure shows only
  // when speak() tries to play.
  ASSERT_TRUE(voice);
  auto channel = speech->new_channel(*voice);
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(channel->speak("a"));
  // A voice without a name is refused before a channel is made.
  EXPECT_EQ(speech->new_channel(Voice{}), nullptr);
}

TEST(EspeakSpeechNoVoice, AVoiceEspeakDoesNotHaveGivesNoVoiceAndNoChannel) {
  testing_support::TempDir dir;
  EXPECT_TRUE(AudioPlayer::device_answers(file_device(dir / "out.raw")));
  auto speech = make_espeak_speech(file_device(dir / "out.raw"), "no-such-voice");
  EXPECT_FALSE(speech->default_voice().has_value());
  // "en" exists, but this Speech failed to load its own voice and so refuses channels for others
  // too.
  EXPECT_EQ(speech->new_channel(Voice{kEspeakVoice}), nullptr);
  // The engine is shared by the whole process; the failed load must not keep a later Speech from
  // finding its voice.
  EXPECT_EQ(make_espeak_speech(file_device(dir / "out.raw"))->default_voice()->name, kEspeakVoice);
}

}  // namespace
}  // namespace platform
