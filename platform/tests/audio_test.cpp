#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/sound_alsa.h"
#include "platform/speech_espeak.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

// ALSA's file device: whatever is played lands, as raw samples, in `path`.
std::string file_device(const std::filesystem::path& path) {
  return "file:FILE=" + path.string() + ",FORMAT=raw";
}
// A device name that answers nowhere: a machine without sound.
constexpr const char* kNoDevice = "hw:CARD=no_such_card";

std::vector<int16_t> samples_in(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(bytes.size() / 2);
  if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// A mono 16-bit WAV file of `count` samples all of `value`.
SoundClip wav(int16_t value, uint32_t count) {
  auto le = [](std::vector<uint8_t>& v, uint32_t x, int n) {
    for (int i = 0; i < n; ++i) v.push_back(uint8_t(x >> (8 * i)));
  };
  std::vector<uint8_t> d{'R', 'I', 'F', 'F'};
  le(d, 36 + count * 2, 4);
  for (char c : std::string("WAVEfmt ")) d.push_back(uint8_t(c));
  le(d, 16, 4);
  le(d, 1, 2);      // PCM
  le(d, 1, 2);      // mono
  le(d, 8000, 4);   // rate
  le(d, 16000, 4);  // bytes per second
  le(d, 2, 2);
  le(d, 16, 2);
  for (char c : std::string("data")) d.push_back(uint8_t(c));
  le(d, count * 2, 4);
  for (uint32_t i = 0; i < count; ++i) le(d, uint16_t(value), 2);
  return {"click.wav", d};
}

TEST(AlsaSound, PlaysAtTheGivenVolumeClampedToRange) {
  struct Row {
    int32_t volume;
    int16_t sample;
  } rows[] = {{100, 10000}, {50, 5000}, {0, 0}, {150, 10000}, {-5, 0}};
  testing_support::TempDir dir;
  for (const Row& r : rows) {
    const auto out = dir / ("out" + std::to_string(r.volume) + ".raw");
    AlsaSoundOutput sound(file_device(out));
    ASSERT_TRUE(sound.play(wav(10000, 800), r.volume)) << r.volume;
    sound.wait();
    const auto samples = samples_in(out);
    ASSERT_EQ(samples.size(), 800u) << r.volume;
    EXPECT_EQ(samples.front(), r.sample) << r.volume;
    EXPECT_EQ(samples.back(), r.sample) << r.volume;
  }
}

TEST(AlsaSound, WithoutDeviceOrReadableClipPlaysNothing) {
  AlsaSoundOutput none(kNoDevice);
  EXPECT_FALSE(none.play(wav(1000, 100), 50));
  none.wait();

  testing_support::TempDir dir;
  AlsaSoundOutput sound(file_device(dir / "out.raw"));
  EXPECT_FALSE(sound.play(SoundClip{"junk", {1, 2, 3, 4}}, 50));
  EXPECT_FALSE(sound.play(SoundClip{"empty", {}}, 50));
}

TEST(AlsaSound, ANewSoundCutsTheOldOneShort) {
  testing_support::TempDir dir;
  AlsaSoundOutput sound(file_device(dir / "out.raw"));
  ASSERT_TRUE(sound.play(wav(100, 8000), 100));
  ASSERT_TRUE(sound.play(wav(200, 80), 100));
  sound.wait();
  const auto samples = samples_in(dir / "out.raw");
  ASSERT_EQ(samples.size(), 80u);  // the device was opened afresh for the second sound
  EXPECT_EQ(samples.front(), 200);
}

class EspeakSpeech : public ::testing::Test {
 protected:
  size_t spoken_samples(const std::string& text, bool numbers, bool characters) {
    const auto out = dir_ / ("speech" + std::to_string(++n_) + ".raw");
    auto speech = make_espeak_speech(file_device(out));
    auto voice = speech->default_voice();
    EXPECT_TRUE(voice);
    if (!voice) return 0;
    auto channel = speech->new_channel(*voice);
    EXPECT_NE(channel, nullptr);
    if (!channel) return 0;
    channel->set_speak_numbers_literal(numbers);
    channel->set_speak_characters_literal(characters);
    EXPECT_TRUE(channel->speak(text));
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
    const double other_flag = double(spoken_samples(r.text, r.characters, r.numbers));
    const double spelled = double(spoken_samples(r.spelled, false, false));
    const double plain = double(spoken_samples(r.text, false, false));
    EXPECT_GT(std::abs(literal / plain - 1.0), 0.25) << r.text;
    EXPECT_LT(std::abs(literal - spelled), std::abs(literal - plain)) << r.text;
    EXPECT_NEAR(other_flag / plain, 1.0, 0.05) << r.text;
  }
  // Markup characters are spoken, not taken as markup.
  EXPECT_GT(spoken_samples("<&>", true, true), 1000u);
}

TEST_F(EspeakSpeech, ReleasingTheChannelStopsItsSpeech) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "the quick brown fox jumps over the lazy dog. ";
  const auto out = dir_ / "long.raw";
  auto speech = make_espeak_speech(file_device(out));
  auto channel = speech->new_channel(*speech->default_voice());
  ASSERT_TRUE(channel->speak(text));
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
  auto speech = make_espeak_speech(kNoDevice);
  auto voice = speech->default_voice();
  ASSERT_TRUE(voice);
  auto channel = speech->new_channel(*voice);
  ASSERT_NE(channel, nullptr);
  EXPECT_FALSE(channel->speak("a"));
  EXPECT_EQ(speech->new_channel(Voice{}), nullptr);
}

}  // namespace
}  // namespace platform
