// libqb_audio.so loaded as the program loads it: the program itself maps none of the audio
// libraries until then.
#include "platform/audio_module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "platform/tests/audio_files.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using test_support::file_device;
using test_support::samples_in;
using test_support::wav;

// Whether a library whose file name holds `name` is mapped into this process.
bool Mapped(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find(name) != std::string::npos) return true;
  return false;
}

TEST(AudioModule, TheAudioLibrariesComeOnlyWithTheModuleWhichSetsUpSpeechAndSound) {
  for (const char* library : {"libespeak-ng", "libasound", "libsndfile", "libpulse"})
    EXPECT_FALSE(Mapped(library)) << library << " is loaded with the program";

  testing_support::TempDir dir;
  const auto out = dir / "out.raw";
  AudioParts parts = load_linux_audio(audio_module_path(), file_device(out));
  EXPECT_TRUE(Mapped("libespeak-ng"));
  EXPECT_TRUE(parts.device_answers);
  ASSERT_TRUE(parts.speech);
  ASSERT_TRUE(parts.sound);
  ASSERT_TRUE(parts.speech->default_voice());
  EXPECT_EQ(parts.speech->default_voice()->name, kEspeakVoice);
  ASSERT_TRUE(parts.sound->play(wav(300, 80), 100));
  // The device's thread writes the file: waited for with a deadline.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (samples_in(out).size() < 80 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto samples = samples_in(out);
  ASSERT_EQ(samples.size(), 80u);
  EXPECT_EQ(samples.front(), 300);
}

TEST(AudioModule, WithoutTheModuleThereIsNoVoiceAndNoSound) {
  testing_support::TempDir dir;
  const std::string missing = (dir / "libqb_audio.so").string();
  AudioParts parts = load_linux_audio(missing);
  EXPECT_FALSE(parts.speech);
  EXPECT_FALSE(parts.sound);
  EXPECT_FALSE(parts.device_answers);

  BackgroundAudio audio([missing] { return load_linux_audio(missing); }, Voice{kEspeakVoice});
  audio.prepare();
  ASSERT_TRUE(audio.wait_until_ready());
  EXPECT_FALSE(audio.speech().default_voice());
  EXPECT_EQ(audio.speech().new_channel(Voice{kEspeakVoice}), nullptr);
  EXPECT_FALSE(audio.sound().play(wav(300, 80), 100));
}

}  // namespace
}  // namespace platform
