#pragma once
#include <memory>

#include "platform/services.h"

namespace keyboard {

// The platform services the program runs on, chosen once by main() and kept for its life: the
// Linux implementation of each service where this machine offers it, and a recording stand-in
// that does nothing visible where it does not (no X server, no sound device).
class ProgramServices {
 public:
  ProgramServices();
  ~ProgramServices();
  ProgramServices(const ProgramServices&) = delete;
  ProgramServices& operator=(const ProgramServices&) = delete;

  platform::Services bundle();
  platform::SoundOutput& sound();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace keyboard
