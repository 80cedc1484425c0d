/*
 * Plays a clip from the map by path, loading it on first use; a failed load is tried again next
 * time.
 */
#include "keyboard/shell/sound_bridge.h"

namespace keyboard {

bool PlatformSoundOutput::Play(const std::string& path, int volume) {
  auto it = clips_.find(path);
  if (it == clips_.end()) {
    auto clip = platform::load_sound_file(path);
    if (!clip) return false;
    it = clips_.emplace(path, std::move(*clip)).first;
  }
  return output_.play(it->second, volume);
}

}  // namespace keyboard
