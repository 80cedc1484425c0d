#pragma once
#include <memory>
#include <string>

#include "platform/sound.h"

namespace platform {

class AudioPlayer;

// Sound files (anything libsndfile reads: WAV, AIFF...) played on an ALSA device at the given
// volume, scaled linearly and clamped to 0..100. A new sound cuts the one still playing short.
// With no sound device, play() answers false and nothing else happens.
class AlsaSoundOutput : public SoundOutput {
 public:
  // `device`: an ALSA device name; "default" is the user's.
  explicit AlsaSoundOutput(const std::string& device = "default");
  ~AlsaSoundOutput() override;

  bool play(const SoundClip& clip, int32_t volume) override;
  // Waits until the sound in progress has been played out.
  void wait();

 private:
  std::unique_ptr<AudioPlayer> player_;
};

}  // namespace platform
