#pragma once
#include <memory>
#include <string>

namespace gui {

// Where sounds are played: the platform fills it (the application's SetSoundOutput); without one
// a sound plays silently.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Plays the sound file at `path` at `volume` (0-100) without waiting; False when it cannot.
  virtual bool Play(const std::string& path, int volume) = 0;
};

// A sound file with its volume.
class Sound {
 public:
  explicit Sound(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }
  int Volume() const { return volume_; }
  // Kept within 0-100.
  void SetVolume(int v) { volume_ = v < 0 ? 0 : v > 100 ? 100 : v; }
  // Plays through the application's sound output; False when there is none or it fails.
  bool Play() const;

 private:
  std::string path_;
  int volume_ = 100;
};

}  // namespace gui
