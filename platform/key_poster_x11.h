#pragma once
#include <memory>

#include "platform/key_poster.h"

namespace platform {

// Posts through the XTest extension on a connection of its own (`display` null means $DISPLAY);
// null when no X server with XTest answers. Keys go by position through the key code table; the
// modifiers go by function: Command posts Control_R (the shortcut modifier here), Control posts
// Control_L, Option posts ISO_Level3_Shift, and Caps Lock posts a whole press and release for its
// key-down and again for its key-up. The keypad's digits and decimal point type themselves whatever
// the user's Num Lock and a held Shift: Num Lock is left as it was, and Shift is lifted for the key
// alone. A code that names no key posts nothing.
std::unique_ptr<KeyPoster> make_x11_key_poster(const char* display = nullptr);

}  // namespace platform
