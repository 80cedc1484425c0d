/*
 * A device that fails the probe is only recorded in device_answers; the sound output and speech
 * are still built and handed over.
 */
#include "platform/audio_linux.h"

#include "platform/audio_player.h"
#include "platform/sound_alsa.h"

namespace platform {

AudioParts set_up_linux_audio(const std::string& device, const std::string& voice) {
  AudioParts parts;
  parts.device_answers = AudioPlayer::device_answers(device);
  parts.sound = std::make_unique<AlsaSoundOutput>(device);
  parts.speech = make_espeak_speech(device, voice);
  return parts;
}

}  // namespace platform
