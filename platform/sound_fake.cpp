/*
 * Writes each play down as text and answers as the failure switch says.
 */
#include "platform/sound_fake.h"

namespace platform {

bool FakeSoundOutput::play(const SoundClip& clip, int32_t volume) {
  events_.push_back("play " + clip.name + " " + std::to_string(volume) + (fails_ ? " failed" : ""));
  return !fails_;
}

}  // namespace platform
