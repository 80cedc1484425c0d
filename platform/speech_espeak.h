#pragma once
#include <memory>
#include <string>

#include "platform/speech.h"

namespace platform {

// Speech with espeak-ng, played on an ALSA device (`device`; "default" is the user's) by each
// channel's own thread. The default voice is espeak-ng's English. With no espeak-ng data there is
// no voice; with no sound device a channel's speak() answers false. Releasing a channel stops its
// speech at once.
std::unique_ptr<Speech> make_espeak_speech(const std::string& device = "default");

// Waits until what an espeak channel is speaking has been spoken (tests); other channels return.
void wait_until_spoken(SpeechChannel& channel);

}  // namespace platform
