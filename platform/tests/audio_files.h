#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sound.h"

// Sound tests without a sound card: ALSA devices that write to files, and clips to play.
namespace platform::test_support {

// ALSA's file device: whatever is played lands, as raw samples, in `path`.
std::string file_device(const std::filesystem::path& path);
// A device name that answers nowhere: a machine without sound.
inline constexpr const char* kNoDevice = "hw:CARD=no_such_card";

// The 16-bit samples in a raw file; none when it is missing.
std::vector<int16_t> samples_in(const std::filesystem::path& path);

// A mono 16-bit WAV file of `count` samples all of `value`.
SoundClip wav(int16_t value, uint32_t count);

}  // namespace platform::test_support
