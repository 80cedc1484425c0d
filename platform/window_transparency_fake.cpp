/*
 * Replaces a real window system by a log: both methods append to one list, which keeps their order
 * across windows, and report success.
 */
#include "platform/window_transparency_fake.h"

namespace platform {

bool FakeWindowTransparency::make_transparent(WindowHandle window) {
  events_.push_back("make transparent " + std::to_string(window));
  return true;
}

bool FakeWindowTransparency::set_transparency(WindowHandle window, int32_t level) {
  events_.push_back("window " + std::to_string(window) + " level " + std::to_string(level));
  return true;
}

}  // namespace platform
