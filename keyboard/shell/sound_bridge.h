#pragma once
#include <map>
#include <string>

#include "gui/sound.h"
#include "platform/sound.h"

namespace keyboard {

// Plays the class library's sounds (by file) on the platform's sound output. A file is read once
// and kept; one that cannot be read does not play.
class PlatformSoundOutput : public gui::SoundOutput {
 public:
  explicit PlatformSoundOutput(platform::SoundOutput& output) : output_(output) {}
  bool Play(const std::string& path, int volume) override;

 private:
  platform::SoundOutput& output_;
  std::map<std::string, platform::SoundClip> clips_;
};

}  // namespace keyboard
