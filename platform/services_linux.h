#pragma once
#include <memory>
#include <optional>

#include "platform/services.h"

namespace platform {

// The Linux implementations of every service, owned together; services() hands out the
// references. Sound and speech stay usable without a sound device (they answer false).
struct LinuxServices {
  std::unique_ptr<KeyPoster> key_poster;
  std::unique_ptr<KeyboardLayout> keyboard_layout;
  std::unique_ptr<Speech> speech;
  std::unique_ptr<SoundOutput> sound;
  std::unique_ptr<WindowTransparency> transparency;
  std::unique_ptr<FrontProcess> front_process;

  Services services() {
    return {*key_poster, *keyboard_layout, *speech, *sound, *transparency, *front_process};
  }
};

// Opens every service on the X display (`display` null means $DISPLAY); none when there is no X
// server with XTest, or no keyboard layout at all.
std::optional<LinuxServices> make_linux_services(const char* display = nullptr);

}  // namespace platform
