/*
 * Builds the services for one X display and gives none if the key poster, layout or transparency
 * is missing. Audio and the front process are made only after that check, so a failed start
 * creates neither.
 */
#include "platform/services_linux.h"

#include "platform/audio_module.h"
#include "platform/front_process_linux.h"
#include "platform/key_poster_x11.h"
#include "platform/keyboard_layout_xkb.h"
#include "platform/window_transparency_x11.h"

namespace platform {

std::optional<LinuxServices> make_linux_services(const char* display) {
  LinuxServices s;
  s.key_poster = make_x11_key_poster(display);
  s.keyboard_layout = make_x11_keyboard_layout(display);
  // This fallback tries $DISPLAY, not `display`, before the named layouts.
  if (!s.keyboard_layout)
    s.keyboard_layout = make_system_keyboard_layout();  // a server without XKB
  s.transparency = make_x11_window_transparency(display);
  if (!s.key_poster || !s.keyboard_layout || !s.transparency) return std::nullopt;
  s.audio =
      std::make_unique<BackgroundAudio>([] { return load_linux_audio(); }, Voice{kEspeakVoice});
  s.front_process = std::make_unique<LinuxFrontProcess>();
  return s;
}

}  // namespace platform
