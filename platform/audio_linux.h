#pragma once
#include <string>

#include "platform/background_audio.h"
#include "platform/speech_espeak.h"

namespace platform {

// The set-up of speech and sound on Linux: opens the ALSA device `device` once to see that it
// answers (reading ALSA's configuration on the way), then starts espeak-ng with `voice`. Slow:
// made to run on BackgroundAudio's thread.
AudioParts set_up_linux_audio(const std::string& device = "default",
                              const std::string& voice = kEspeakVoice);

}  // namespace platform
