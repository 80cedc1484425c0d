/*
 * An RGB colour with 8-bit channels, black by default and compared by value.
 */
#pragma once
#include <cstdint>

namespace gui {

struct Color {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Color&) const = default;
};

}  // namespace gui
