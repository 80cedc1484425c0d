#pragma once
#include <memory>
#include <string>

#include "platform/keyboard_layout.h"

// Keyboard layouts read with xkbcommon. Option is the third level (AltGr), Caps Lock the Lock
// modifier; only the modifier bits of a query count, never the keys the user holds.
namespace platform {

// A layout compiled from names (rules "evdev", model "pc105"); null when it cannot be compiled.
std::unique_ptr<KeyboardLayout> make_named_keyboard_layout(const std::string& layout,
                                                           const std::string& variant = "");

// The X server's live keymap and its current layout group, taken afresh at each refresh();
// `display` null means $DISPLAY. Null when no X server with XKB answers.
std::unique_ptr<KeyboardLayout> make_x11_keyboard_layout(const char* display = nullptr);

// The layout in use: the live keymap where an X display answers, otherwise the named layout of
// XKB_DEFAULT_LAYOUT (and XKB_DEFAULT_VARIANT), or "us". Null only if even that cannot be had.
std::unique_ptr<KeyboardLayout> make_system_keyboard_layout();

}  // namespace platform
