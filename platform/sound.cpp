/*
 * Loads a whole sound file into memory without checking its format.
 */
#include "platform/sound.h"

#include <fstream>
#include <iterator>

namespace platform {

std::optional<SoundClip> load_sound_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  SoundClip clip;
  const auto slash = path.find_last_of('/');
  // "/a/click.wav" is named "click.wav"; a path without a slash is kept whole.
  clip.name = slash == std::string::npos ? path : path.substr(slash + 1);
  clip.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || clip.data.empty()) return std::nullopt;
  return clip;
}

}  // namespace platform
