#pragma once
#include <cstdint>
#include <string>

// What a key produces on the keyboard layout in use.
namespace platform {

// Modifier bits added to a Mac virtual key code (those of the Mac event-record modifier flags):
// the low byte is the key code, the bits above it the modifiers held.
inline constexpr int32_t kShiftBit = 512;
inline constexpr int32_t kCapsLockBit = 1024;
inline constexpr int32_t kOptionBit = 2048;
inline constexpr int32_t kControlBit = 4096;

class KeyboardLayout {
 public:
  virtual ~KeyboardLayout() = default;
  // Takes the layout afresh (a layout the user has switched to since). Call once before a pass of
  // queries; an implementation with nothing to refresh ignores it.
  virtual void refresh() {}
  // The character (UTF-8) that the key at `code_and_modifiers & 0xFF` produces with the modifier
  // bits above it held. A dead key gives its accent as a spacing character; a key that produces
  // no character gives "".
  virtual std::string character(int32_t code_and_modifiers) = 0;
};

}  // namespace platform
