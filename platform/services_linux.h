#pragma once
#include <memory>
#include <optional>

#include "platform/background_audio.h"
#include "platform/services.h"

namespace platform {

// The Linux implementations of every service, owned together; services() hands out the
// references. Speech and sound are set up on a thread of their own once audio->prepare() is called
// (or a first sound or speech is asked for); they stay usable without a sound device or a voice.
struct LinuxServices {
  std::unique_ptr<KeyPoster> key_poster;
  std::unique_ptr<KeyboardLayout> keyboard_layout;
  std::unique_ptr<BackgroundAudio> audio;
  std::unique_ptr<WindowTransparency> transparency;
  std::unique_ptr<FrontProcess> front_process;

  Services services() {
    return {*key_poster,    *keyboard_layout, audio->speech(),
            audio->sound(), *transparency,    *front_process};
  }
};

// Opens every service on the X display (`display` null means $DISPLAY); none when there is no X
// server with XTest, or no keyboard layout at all.
std::optional<LinuxServices> make_linux_services(const char* display = nullptr);

}  // namespace platform
