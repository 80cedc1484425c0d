#pragma once
#include <memory>

#include "platform/services.h"

namespace keyboard {

// The platform services the program runs on, chosen once by main() and kept for its life: the
// Linux implementations when an X server answers; otherwise recording stand-ins that do nothing
// visible, with the keyboard layout named by XKB_DEFAULT_LAYOUT (or "us") for the captions.
class ProgramServices {
 public:
  ProgramServices();
  ~ProgramServices();
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  platform::Services bundle();
  platform::SoundOutput& sound() { return bundle().sound; }
  // Starts setting up speech and sound on a thread of their own and returns at once; called once
  // the keyboard is on the screen, as only some settings use them.
  void PrepareSpeechAndSound();
  // True when the Linux implementations are in use.
  bool on_desktop() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace keyboard
