// Speech and sound set up on a thread of their own: the real set-up (espeak-ng, ALSA's file
// device) held at a gate, so the test sees what is answered and played before, during and after.
#include "platform/background_audio.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio_linux.h"
#include "platform/sound_alsa.h"
#include "platform/sound_fake.h"
#include "platform/speech_espeak.h"
#include "platform/tests/audio_files.h"
#include "testing/temp_dir.h"

namespace platform {
namespace {

using test_support::file_device;
using test_support::kNoDevice;
using test_support::samples_in;
using test_support::wav;
namespace fs = std::filesystem;

// A thread waits at it until the test opens it; it opens at the latest when it goes.
class Gate {
 public:
  ~Gate() { open(); }
  void open() {
    std::call_once(once_, [this] { promise_.set_value(); });
  }
  void wait() const { future_.wait(); }
  // Whether it opens within 10 s: a thread's answer, waited for with a deadline.
  bool opens_in_time() const {
    return future_.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  }

 private:
  std::promise<void> promise_;
  std::shared_future<void> future_ = promise_.get_future().share();
  std::once_flag once_;
};

// Hands out the set-up's own channels and keeps a pointer to each, to wait until it has spoken.
class KeptChannels : public Speech {
 public:
  KeptChannels(std::unique_ptr<Speech> inner, std::vector<SpeechChannel*>& made)
      : inner_(std::move(inner)), made_(made) {}
  std::optional<Voice> default_voice() override { return inner_->default_voice(); }
  std::unique_ptr<SpeechChannel> new_channel(const Voice& voice) override {
    auto channel = inner_->new_channel(voice);
    if (channel) made_.push_back(channel.get());
    return channel;
  }

 private:
  std::unique_ptr<Speech> inner_;
  std::vector<SpeechChannel*>& made_;
};

// The Linux set-up on `device` with `voice`, held until Release().
class HeldAudio {
 public:
  explicit HeldAudio(const std::string& device, const std::string& voice = kEspeakVoice)
      : audio_(std::make_unique<BackgroundAudio>(
            [this, device, voice] {
              if (runs_++ == 0) started_.set_value(std::this_thread::get_id());
              release_.wait();
              AudioParts parts = set_up_linux_audio(device, voice);
              alsa = dynamic_cast<AlsaSoundOutput*>(parts.sound.get());
              if (parts.speech)
                parts.speech = std::make_unique<KeptChannels>(std::move(parts.speech), made);
              return parts;
            },
            Voice{kEspeakVoice})) {}
  ~HeldAudio() {
    release_.open();
    audio_.reset();
  }

  BackgroundAudio* operator->() { return audio_.get(); }
  void Release() { release_.open(); }
  int Runs() const { return runs_; }
  // The thread the set-up runs on, once it has started (none when it does not start within 10 s).
  std::thread::id SetUpThread() {
    if (started_thread_.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return {};
    return started_thread_.get();
  }

  // Once ready: the set-up's sound output and the channels its speech made.
  AlsaSoundOutput* alsa = nullptr;
  std::vector<SpeechChannel*> made;

 private:
  Gate release_;
  std::atomic<int> runs_{0};
  std::promise<std::thread::id> started_;
  std::shared_future<std::thread::id> started_thread_ = started_.get_future().share();
  std::unique_ptr<BackgroundAudio> audio_;
};

// Whether a late failure of the speech is waiting to be seen: its descriptor is readable.
bool LateFailureWaits(Speech& speech) {
  pollfd p{speech.late_failures(), POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// Whether one of this process's threads is named `name`, as whoever watches it sees them.
bool HasThreadNamed(const std::string& name) {
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string thread;
    if (std::getline(comm, thread) && thread == name) return true;
  }
  return false;
}

// How many samples espeak-ng gives `text` spoken with both literal flags on (the same text gives
// a few samples more or less from one time to the next).
size_t ReferenceSamples(const fs::path& out, const std::string& text) {
  auto speech = make_espeak_speech(file_device(out));
  auto channel = speech->new_channel(Voice{kEspeakVoice});
  channel->set_speak_numbers_literal(true);
  channel->set_speak_characters_literal(true);
  EXPECT_TRUE(channel->speak(text));
  wait_until_spoken(*channel);
  return samples_in(out).size();
}

TEST(BackgroundAudio, OpensNothingBeforePrepareAndSetsUpOnAThreadOfItsOwn) {
  testing_support::TempDir dir;
  const fs::path out = dir / "out.raw";
  {
    HeldAudio free_to_run(file_device(out));
    free_to_run.Release();
    // Asking for the voice and a channel starts nothing: the answers are what is expected.
    ASSERT_EQ(free_to_run->speech().default_voice()->name, kEspeakVoice);
    EXPECT_NE(free_to_run->speech().new_channel(Voice{kEspeakVoice}), nullptr);
    EXPECT_FALSE(free_to_run->wait_until_ready()) << "set up before prepare()";
    EXPECT_EQ(free_to_run.Runs(), 0);
  }
  HeldAudio held(file_device(out));
  held->prepare();  // returns while the set-up is held
  EXPECT_NE(held.SetUpThread(), std::this_thread::get_id());
  // By its name a watcher (the start-up benchmark) tells when the set-up is over.
  EXPECT_TRUE(HasThreadNamed("qb-audio-setup"));
  EXPECT_FALSE(fs::exists(out));
  held.Release();
  ASSERT_TRUE(held->wait_until_ready());
  EXPECT_TRUE(samples_in(out).empty()) << "the set-up plays nothing";
  held->prepare();
  EXPECT_EQ(held.Runs(), 1);
}

TEST(BackgroundAudio, TheLastSoundAskedBeforeOrDuringTheSetUpPlaysOnceReady) {
  for (bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "asked during the set-up" : "asked before it was started");
    testing_support::TempDir dir;
    const fs::path out = dir / "out.raw";
    HeldAudio held(file_device(out));
    if (prepared) held->prepare();
    EXPECT_TRUE(held->sound().play(wav(100, 800), 100));
    EXPECT_TRUE(held->sound().play(wav(300, 800), 50));
    EXPECT_NE(held.SetUpThread(), std::thread::id()) << "a sound starts the set-up";
    EXPECT_FALSE(fs::exists(out));

    held.Release();
    ASSERT_TRUE(held->wait_until_ready());
    ASSERT_NE(held.alsa, nullptr);
    held.alsa->wait();
    auto samples = samples_in(out);
    ASSERT_EQ(samples.size(), 800u);
    EXPECT_EQ(samples.front(), 150);

    // Once ready, a sound plays straight away.
    EXPECT_TRUE(held->sound().play(wav(500, 80), 100));
    held.alsa->wait();
    samples = samples_in(out);
    ASSERT_EQ(samples.size(), 80u);
    EXPECT_EQ(samples.front(), 500);
  }
}

TEST(BackgroundAudio, TheLastTextSpokenBeforeOrDuringTheSetUpIsSpokenOnceReadyAsAsked) {
  testing_support::TempDir dir;
  const size_t spelled = ReferenceSamples(dir / "reference.raw", "1234");
  ASSERT_GT(spelled, 1000u);
  for (bool prepared : {false, true}) {
    SCOPED_TRACE(prepared ? "spoken during the set-up" : "spoken before it was started");
    const fs::path out = dir / (prepared ? "during.raw" : "before.raw");
    HeldAudio held(file_device(out));
    if (prepared) held->prepare();
    auto voice = held->speech().default_voice();
    ASSERT_TRUE(voice);
    auto channel = held->speech().new_channel(*voice);
    ASSERT_NE(channel, nullptr);
    channel->set_speak_numbers_literal(true);
    channel->set_speak_characters_literal(true);
    EXPECT_TRUE(channel->speak("a"));
    EXPECT_TRUE(channel->speak("1234"));
    EXPECT_NE(held.SetUpThread(), std::thread::id()) << "speaking starts the set-up";

    held.Release();
    ASSERT_TRUE(held->wait_until_ready());
    ASSERT_EQ(held.made.size(), 1u);
    wait_until_spoken(*held.made[0]);
    EXPECT_NEAR(double(samples_in(out).size()), double(spelled), 0.05 * double(spelled))
        << "the last text, spelled as the flags asked";
    EXPECT_FALSE(LateFailureWaits(held->speech()));
    EXPECT_FALSE(held->speech().take_late_failure());

    // Once ready the channel speaks straight away, and new channels are the set-up's own.
    fs::remove(out);
    EXPECT_TRUE(channel->speak("1234"));
    wait_until_spoken(*held.made[0]);
    EXPECT_NEAR(double(samples_in(out).size()), double(spelled), 0.05 * double(spelled));
    EXPECT_NE(held->speech().new_channel(*voice), nullptr);
    EXPECT_EQ(held.made.size(), 2u);
  }
}

TEST(BackgroundAudio, AChannelReleasedBeforeTheSetUpIsDoneSaysNothing) {
  testing_support::TempDir dir;
  const fs::path out = dir / "out.raw";
  HeldAudio held(file_device(out));
  auto channel = held->speech().new_channel(Voice{kEspeakVoice});
  EXPECT_TRUE(channel->speak("a"));
  channel.reset();
  held.Release();
  ASSERT_TRUE(held->wait_until_ready());
  EXPECT_TRUE(held.made.empty());
  EXPECT_TRUE(samples_in(out).empty());
  EXPECT_FALSE(held->speech().take_late_failure()) << "nothing waited: nothing failed";
}

TEST(BackgroundAudio, WithoutVoiceOrDeviceAnswersAsTheSetUpFoundOnceItIsKnownAndToldOnce) {
  struct Row {
    const char* what;
    bool device;
    const char* voice;
    bool voice_after, sound_after;
  } rows[] = {{"no voice", true, "no-such-voice", false, true},
              {"no sound device", false, kEspeakVoice, true, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    testing_support::TempDir dir;
    HeldAudio held(r.device ? file_device(dir / "out.raw") : kNoDevice, r.voice);
    // Not known yet: as if voice and device were there.
    auto channel = held->speech().new_channel(*held->speech().default_voice());
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->speak("a"));
    EXPECT_TRUE(held->sound().play(wav(100, 80), 100));
    ASSERT_GE(held->speech().late_failures(), 0);
    EXPECT_FALSE(LateFailureWaits(held->speech()));

    held.Release();
    ASSERT_TRUE(held->wait_until_ready());
    // The text answered as started could not be spoken: told once, for the program to show.
    EXPECT_TRUE(LateFailureWaits(held->speech()));
    EXPECT_TRUE(held->speech().take_late_failure());
    EXPECT_FALSE(LateFailureWaits(held->speech()));
    EXPECT_FALSE(held->speech().take_late_failure());
    EXPECT_EQ(held->speech().default_voice().has_value(), r.voice_after);
    EXPECT_EQ(held->speech().new_channel(Voice{kEspeakVoice}) != nullptr, r.voice_after);
    // Speech that does not start, on the channel given out before it was known too.
    EXPECT_FALSE(channel->speak("a"));
    EXPECT_FALSE(held->speech().take_late_failure()) << "a failure answered at once is not late";
    EXPECT_EQ(held->sound().play(wav(100, 80), 100), r.sound_after);
    if (!r.voice_after) {
      EXPECT_TRUE(held.made.empty()) << "nothing was spoken without a voice";
    }
  }
}

// Blocks the first play until the gate opens: the set-up thread handing on what waited.
class HeldSound : public SoundOutput {
 public:
  HeldSound(SoundOutput& inner, Gate& entered, Gate& go)
      : inner_(inner), entered_(entered), go_(go) {}
  bool play(const SoundClip& clip, int32_t volume) override {
    entered_.open();
    go_.wait();
    return inner_.play(clip, volume);
  }

 private:
  SoundOutput& inner_;
  Gate& entered_;
  Gate& go_;
};

TEST(BackgroundAudio, WhileWhatWaitedIsHandedOnTheAnswersAreTheSetUpsOwn) {
  for (bool device : {true, false}) {
    SCOPED_TRACE(device ? "device" : "no device");
    FakeSoundOutput sounds;
    Gate entered;
    Gate go;
    BackgroundAudio audio(
        [&] {
          AudioParts parts;
          parts.sound = std::make_unique<HeldSound>(sounds, entered, go);
          parts.device_answers = device;
          return parts;
        },
        Voice{kEspeakVoice});
    // No ASSERT before the gate opens: the audio's end waits for the held thread.
    EXPECT_TRUE(audio.sound().play(SoundClip{"a", {1}}, 10));
    if (!entered.opens_in_time()) {
      ADD_FAILURE() << "the set-up did not play the sound that waited";
      go.open();
      continue;
    }
    EXPECT_EQ(audio.sound().play(SoundClip{"b", {1}}, 20), device);
    EXPECT_FALSE(audio.speech().default_voice()) << "this set-up has no speech";
    EXPECT_EQ(audio.speech().new_channel(Voice{kEspeakVoice}), nullptr);
    go.open();
    ASSERT_TRUE(audio.wait_until_ready());
    const std::vector<std::string> played = device
                                                ? std::vector<std::string>{"play a 10", "play b 20"}
                                                : std::vector<std::string>{"play a 10"};
    EXPECT_EQ(sounds.events(), played);
    EXPECT_FALSE(audio.speech().take_late_failure()) << "no text waited";
  }
}

TEST(BackgroundAudio, QuittingDuringTheSetUpWaitsForItAndDropsWhatWaited) {
  testing_support::TempDir dir;
  Gate started;
  std::unique_ptr<SpeechChannel> channel;
  {
    BackgroundAudio audio(
        [&] {
          started.open();
          return set_up_linux_audio(file_device(dir / "out.raw"));
        },
        Voice{kEspeakVoice});
    channel = audio.speech().new_channel(Voice{kEspeakVoice});
    EXPECT_TRUE(channel->speak("the quick brown fox jumps over the lazy dog"));
    EXPECT_TRUE(audio.sound().play(wav(100, 8000), 100));
    started.wait();
  }
  // The channel outlives what made it: it speaks no more.
  EXPECT_FALSE(channel->speak("a"));
  channel.reset();
}

}  // namespace
}  // namespace platform
