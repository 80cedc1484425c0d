#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Playing short sounds (the key click).
namespace platform {

// A sound file held in memory: its name (for messages and records) and its bytes (a WAV file).
struct SoundClip {
  std::string name;
  std::vector<uint8_t> data;
};

// Reads a sound file whole; none when it cannot be read or is empty.
std::optional<SoundClip> load_sound_file(const std::string& path);

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts playing `clip` at `volume` (0 silent to 100 full) and returns at once; false when it
  // cannot be played (no sound device, a clip it cannot read).
  virtual bool play(const SoundClip& clip, int32_t volume) = 0;
};

}  // namespace platform
