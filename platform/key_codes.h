#pragma once
#include <cstdint>
#include <optional>

// Mac virtual key codes are the suite's names for keys; the X server names keys by position with
// the evdev code + 8. This one table links the two for key posting and for key captions.
namespace platform {

struct KeyPosition {
  int32_t mac_code;     // Mac virtual key code
  uint32_t evdev_code;  // Linux input code of the key at the same position
  const char* name;     // the key on a US keyboard
};

// The X keycode (evdev code + 8) of the key at a Mac key code's position; none for a code that
// names no key on a PC keyboard. Bits above the low byte (modifier bits) make a code unknown.
std::optional<uint32_t> x_keycode_of_mac(int32_t mac_code);
// The Mac key code of an X keycode; none for a key the table does not hold.
std::optional<int32_t> mac_code_of_x_keycode(uint32_t x_keycode);
// The name of the key at a Mac key code's position; "" for an unknown code.
const char* key_name_of_mac(int32_t mac_code);

}  // namespace platform
