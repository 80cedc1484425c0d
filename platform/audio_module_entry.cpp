// The entry of libqb_audio.so, the one symbol it shows.
#include "platform/audio_linux.h"
#include "platform/audio_module.h"

extern "C" __attribute__((visibility("default"))) void qb_audio_set_up(
    const char* device, const char* voice, platform::AudioParts* parts) {
  *parts = platform::set_up_linux_audio(device, voice);
}
