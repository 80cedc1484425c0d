#include "platform/background_audio.h"

#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace platform {

namespace {

// A channel given out before the set-up was done, as the set-up thread sees it too.
struct LateChannelState {
  Voice voice;
  bool numbers_literal = false;
  bool characters_literal = false;
  bool released = false;
  // The set-up's own channel, once one has spoken for it. The set-up thread takes it out while it
  // speaks on it, so that only one thread ever holds it.
  std::unique_ptr<SpeechChannel> real;
};

void apply_literal_flags(SpeechChannel& channel, const LateChannelState& state) {
  channel.set_speak_numbers_literal(state.numbers_literal);
  channel.set_speak_characters_literal(state.characters_literal);
}

// What a late channel asked for, copied for the set-up thread to use without the lock.
LateChannelState copy_of_asked(const LateChannelState& state) {
  LateChannelState copy;
  copy.voice = state.voice;
  copy.numbers_literal = state.numbers_literal;
  copy.characters_literal = state.characters_literal;
  return copy;
}

}  // namespace

struct BackgroundAudio::Shared {
  // kHandingOn: the set-up is done and the thread plays what waited for it; kReady: calls go
  // straight through, on the caller's thread alone.
  enum class Stage { kIdle, kSettingUp, kHandingOn, kReady, kClosed };

  Shared(SetUp s, Voice v)
      : set_up(std::move(s)),
        expected(std::move(v)),
        late_failures(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~Shared() {
    if (late_failures >= 0) close(late_failures);
  }

  const SetUp set_up;
  const Voice expected;
  // Counts the texts that waited and could not be spoken; the set-up thread adds, the program's
  // loop reads (the descriptor is the hand-over between the two).
  const int late_failures;

  std::mutex mutex;  // guards everything below
  std::condition_variable changed;
  Stage stage = Stage::kIdle;
  std::thread thread;

  // Filled by the set-up thread before kHandingOn; not changed again until the end.
  AudioParts parts;
  std::optional<Voice> voice;

  // What waits for the set-up: the last sound and the last speech asked for.
  std::optional<SoundClip> clip;
  int32_t volume = 0;
  std::shared_ptr<LateChannelState> speaker;
  std::string text;

  // Holding the lock.
  void start() {
    if (stage != Stage::kIdle) return;
    stage = Stage::kSettingUp;
    thread = std::thread([this] {
      // Named so that whoever watches the process can tell when the set-up is over.
      pthread_setname_np(pthread_self(), "qb-audio-setup");
      run();
    });
  }
  void drop_waiting() {
    clip.reset();
    speaker.reset();
    text.clear();
  }
  // Known by now (holding the lock): there is no sound device, or no voice, to start on.
  bool known_no_device() const {
    return stage == Stage::kClosed || (stage == Stage::kHandingOn && !parts.device_answers);
  }
  bool known_no_voice() const {
    return stage == Stage::kClosed || (stage == Stage::kHandingOn && !voice);
  }

  void run() {
    AudioParts made = set_up();
    std::optional<Voice> made_voice = made.speech ? made.speech->default_voice() : std::nullopt;
    std::unique_lock lock(mutex);
    parts = std::move(made);
    voice = std::move(made_voice);
    if (stage == Stage::kClosed) return;
    stage = Stage::kHandingOn;
    hand_on(lock);
  }

  void report_late_failure() const {
    const uint64_t one = 1;
    // Adding to the counter fails only when it is full: failures are waiting to be seen anyway.
    if (write(late_failures, &one, sizeof one) != sizeof one) return;
  }

  // Plays and speaks what waited, and what is asked meanwhile, until nothing waits.
  void hand_on(std::unique_lock<std::mutex>& lock) {
    while (stage != Stage::kClosed) {
      std::optional<SoundClip> sound = std::exchange(clip, std::nullopt);
      std::shared_ptr<LateChannelState> who = std::exchange(speaker, nullptr);
      const std::string said = std::exchange(text, {});
      if (!sound && !who) {
        stage = Stage::kReady;
        changed.notify_all();
        return;
      }
      const int32_t at = volume;
      std::unique_ptr<SpeechChannel> channel;
      LateChannelState asked;
      if (who) {
        channel = std::move(who->real);
        asked = copy_of_asked(*who);
      }
      lock.unlock();
      if (sound && parts.sound) parts.sound->play(*sound, at);
      if (who) {
        if (!channel && voice && parts.speech) channel = parts.speech->new_channel(asked.voice);
        bool spoken = false;
        if (channel) {
          apply_literal_flags(*channel, asked);
          spoken = channel->speak(said);
        }
        // It was answered as started: the failure is told now, as a failure to start would be.
        if (!spoken) report_late_failure();
      }
      lock.lock();
      if (who && !who->released) who->real = std::move(channel);
      if (channel) {  // released while it spoke: it stops
        lock.unlock();
        channel.reset();
        lock.lock();
      }
    }
  }
};

namespace {

using Stage = BackgroundAudio::Shared::Stage;

class LateChannel : public SpeechChannel {
 public:
  LateChannel(std::shared_ptr<BackgroundAudio::Shared> shared, Voice voice)
      : shared_(std::move(shared)), state_(std::make_shared<LateChannelState>()) {
    state_->voice = std::move(voice);
  }
  ~LateChannel() override {
    std::unique_ptr<SpeechChannel> real;
    std::lock_guard lock(shared_->mutex);
    state_->released = true;
    real = std::move(state_->real);
    if (shared_->speaker == state_) {
      shared_->speaker.reset();
      shared_->text.clear();
    }
  }

  void set_speak_numbers_literal(bool on) override {
    std::lock_guard lock(shared_->mutex);
    state_->numbers_literal = on;
    if (shared_->stage == Stage::kReady && state_->real)
      state_->real->set_speak_numbers_literal(on);
  }
  void set_speak_characters_literal(bool on) override {
    std::lock_guard lock(shared_->mutex);
    state_->characters_literal = on;
    if (shared_->stage == Stage::kReady && state_->real)
      state_->real->set_speak_characters_literal(on);
  }

  bool speak(std::string_view text) override {
    std::unique_lock lock(shared_->mutex);
    BackgroundAudio::Shared& s = *shared_;
    if (s.stage == Stage::kReady) {
      if (!state_->real && s.parts.speech) {
        state_->real = s.parts.speech->new_channel(state_->voice);
        if (state_->real) apply_literal_flags(*state_->real, *state_);
      }
      SpeechChannel* real = state_->real.get();
      lock.unlock();  // from now on no other thread touches it
      return real && real->speak(text);
    }
    if (s.known_no_voice() || s.known_no_device()) return false;
    s.start();
    s.speaker = state_;
    s.text = text;
    return true;
  }

 private:
  std::shared_ptr<BackgroundAudio::Shared> shared_;
  std::shared_ptr<LateChannelState> state_;
};

class LateSpeech : public Speech {
 public:
  explicit LateSpeech(std::shared_ptr<BackgroundAudio::Shared> shared)
      : shared_(std::move(shared)) {}

  std::optional<Voice> default_voice() override {
    std::lock_guard lock(shared_->mutex);
    switch (shared_->stage) {
      case Stage::kIdle:
      case Stage::kSettingUp:
        return shared_->expected;
      case Stage::kClosed:
        return std::nullopt;
      default:
        return shared_->voice;
    }
  }

  std::unique_ptr<SpeechChannel> new_channel(const Voice& voice) override {
    std::unique_lock lock(shared_->mutex);
    if (shared_->stage == Stage::kReady) {
      Speech* speech = shared_->parts.speech.get();
      lock.unlock();
      return speech ? speech->new_channel(voice) : nullptr;
    }
    if (shared_->known_no_voice()) return nullptr;
    return std::make_unique<LateChannel>(shared_, voice);
  }

  int late_failures() const override { return shared_->late_failures; }
  bool take_late_failure() override {
    uint64_t count = 0;
    return shared_->late_failures >= 0 &&
           read(shared_->late_failures, &count, sizeof count) == sizeof count && count > 0;
  }

 private:
  std::shared_ptr<BackgroundAudio::Shared> shared_;
};

class LateSound : public SoundOutput {
 public:
  explicit LateSound(std::shared_ptr<BackgroundAudio::Shared> shared)
      : shared_(std::move(shared)) {}

  bool play(const SoundClip& clip, int32_t volume) override {
    std::unique_lock lock(shared_->mutex);
    BackgroundAudio::Shared& s = *shared_;
    if (s.stage == Stage::kReady) {
      SoundOutput* sound = s.parts.sound.get();
      lock.unlock();
      return sound && sound->play(clip, volume);
    }
    if (s.known_no_device() || (s.stage == Stage::kHandingOn && !s.parts.sound)) return false;
    s.start();
    s.clip = clip;
    s.volume = volume;
    return true;
  }

 private:
  std::shared_ptr<BackgroundAudio::Shared> shared_;
};

}  // namespace

BackgroundAudio::BackgroundAudio(SetUp set_up, Voice expected)
    : shared_(std::make_shared<Shared>(std::move(set_up), std::move(expected))),
      speech_(std::make_unique<LateSpeech>(shared_)),
      sound_(std::make_unique<LateSound>(shared_)) {}

BackgroundAudio::~BackgroundAudio() {
  std::thread thread;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stage = Stage::kClosed;
    shared_->drop_waiting();
    thread = std::move(shared_->thread);
  }
  shared_->changed.notify_all();
  if (thread.joinable()) thread.join();
  AudioParts parts;
  std::lock_guard lock(shared_->mutex);
  parts = std::move(shared_->parts);
  shared_->voice.reset();
}

void BackgroundAudio::prepare() {
  std::lock_guard lock(shared_->mutex);
  shared_->start();
}

bool BackgroundAudio::wait_until_ready() {
  std::unique_lock lock(shared_->mutex);
  if (shared_->stage == Stage::kIdle) return false;
  shared_->changed.wait(
      lock, [this] { return shared_->stage == Stage::kReady || shared_->stage == Stage::kClosed; });
  return shared_->stage == Stage::kReady;
}

Speech& BackgroundAudio::speech() {
  return *speech_;
}

SoundOutput& BackgroundAudio::sound() {
  return *sound_;
}

}  // namespace platform
