#pragma once
#include <string>

#include "platform/background_audio.h"
#include "platform/speech_espeak.h"

// Speech and sound (espeak-ng, ALSA, libsndfile and the sound server's client under them) live in
// a module of their own, libqb_audio.so, loaded by the set-up's thread: the program's start loads
// none of their libraries.

// The module's one entry: set_up_linux_audio(device, voice) into `parts`.
extern "C" void qb_audio_set_up(const char* device, const char* voice, platform::AudioParts* parts);

namespace platform {

// Where the module is: beside the running program if it is there, else where it was built.
std::string audio_module_path();

// Loads the module at `path` (kept to the end of the process) and sets up speech and sound on
// `device` with `voice`. Without the module there is neither (no voice, no sound device), which
// is said once on stderr.
AudioParts load_linux_audio(const std::string& path = audio_module_path(),
                            const std::string& device = "default",
                            const std::string& voice = kEspeakVoice);

}  // namespace platform
