/*
 * Turns a transparency level into an opacity: 51 gives 0.8, 240 and above about 0.06.
 */
#include "platform/window_transparency.h"

#include <algorithm>

namespace platform {

double opacity_for_level(int32_t level) {
  return 1.0 - std::clamp(level, 0, 240) / 255.0;
}

}  // namespace platform
