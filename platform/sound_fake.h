#pragma once
#include <string>
#include <vector>

#include "platform/sound.h"

namespace platform {

// Records every play as "play NAME VOLUME", the volume as it was given. Can be told to fail
// (no sound device); a failed play is recorded as "play NAME VOLUME failed".
class FakeSoundOutput : public SoundOutput {
 public:
  bool play(const SoundClip& clip, int32_t volume) override;

  void set_fails(bool v) { fails_ = v; }
  const std::vector<std::string>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  bool fails_ = false;
  std::vector<std::string> events_;
};

}  // namespace platform
