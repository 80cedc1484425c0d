#pragma once
#include <memory>
#include <string>

#include "platform/speech.h"

namespace platform {

// espeak-ng's English: the default voice.
inline constexpr const char* kEspeakVoice = "en";

// Speech with espeak-ng, played on an ALSA device (`device`; "default" is the user's) by each
// channel's own thread. The default voice is `voice`. With no espeak-ng data, or no such voice,
// there is no voice; with no sound device a channel's speak() answers false. Releasing a channel
// stops its speech at once. Making it starts the engine and loads the voice: slow (tens of
// milliseconds, hundreds of files), so it is made where nothing waits for it.
std::unique_ptr<Speech> make_espeak_speech(const std::string& device = "default",
                                           const std::string& voice = kEspeakVoice);

// Waits until what an espeak channel is speaking has been spoken (tests); other channels return.
void wait_until_spoken(SpeechChannel& channel);

}  // namespace platform
