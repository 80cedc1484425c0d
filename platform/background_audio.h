#pragma once
#include <functional>
#include <memory>

#include "platform/sound.h"
#include "platform/speech.h"

namespace platform {

// What the set-up of speech and sound makes.
struct AudioParts {
  std::unique_ptr<Speech> speech;
  std::unique_ptr<SoundOutput> sound;
  bool device_answers = false;  // the sound device could be opened
};

// Speech and sound whose set-up (`set_up`: starting the speech engine, opening the sound device
// once) runs on a thread of its own, started by prepare() or by the first sound or speech asked
// for, so that neither the program's start nor a key waits for it.
//
// Until the set-up is done the services answer at once as if voice and device were there (the
// default voice is `expected`): the last sound played and the last text spoken wait, and the
// thread plays and speaks them once it is ready; a channel released meanwhile says nothing. A
// text that waited and then could not be spoken (no voice, no channel, no device) is reported
// once through the speech's late failures, for the program's loop to show. From
// then on every answer is the set-up's: without a voice there is no default voice and no channel,
// without a device sounds and speech do not start. Once the thread has handed on what waited, the
// calls go straight to what the set-up made, on the caller's thread.
//
// All calls come from one thread (the program's loop); the set-up thread is the only other.
class BackgroundAudio {
 public:
  using SetUp = std::function<AudioParts()>;
  BackgroundAudio(SetUp set_up, Voice expected);
  // Waits for a set-up under way to end; what still waits for it is dropped. Channels given out
  // may outlive it: they speak no more.
  ~BackgroundAudio();
  BackgroundAudio(const BackgroundAudio&) = delete;
  BackgroundAudio& operator=(const BackgroundAudio&) = delete;

  // Starts the set-up and returns at once; it is started only once.
  void prepare();
  // After prepare(): waits until the set-up is done and what waited for it has been handed on.
  // False when nothing was started or it was stopped.
  bool wait_until_ready();

  Speech& speech();
  SoundOutput& sound();

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<Speech> speech_;
  std::unique_ptr<SoundOutput> sound_;
};

}  // namespace platform
