#pragma once
#include <cstdint>
#include <span>

#include "keyboard/Finestra1.h"

namespace keyboard {

// One row of the key code table: a key of the Tasto array (index) or a named key button, and the
// Mac virtual key code it carries as two lower-case hexadecimal digits.
struct KeyCodeRow {
  int tasto;                                 // index in the Tasto array, or -1 for a named button
  bottone* (*named)(const KeyboardWindow&);  // the named button, when tasto is -1
  const char* keycode;
};
// The 103 rows in the order start-up writes them.
std::span<const KeyCodeRow> KeyCodeTable();
// Writes every key button's keycode from the table (once, at start-up).
void AssignKeyCodes(KeyboardWindow& window);

// One row of the caption table: a character key, the Mac key code whose character it shows, and
// whether the caption carries the leading "&" marker.
struct CaptionRow {
  int tasto;
  int32_t code;
  bool ampersand;
};
// The 47 character keys in the order they are captioned.
std::span<const CaptionRow> CaptionTable();

}  // namespace keyboard
