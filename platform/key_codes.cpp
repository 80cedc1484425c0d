/*
 * Translates key codes by way of a single table of positions, from which two index arrays are
 * built at compile time, one by Mac code and one by X keycode. A look-up bounds-checks its code,
 * reads a row number from an index and then takes the wanted field from that row, so it costs the
 * same for any key and searches nothing. Since both directions read the same rows, a key added to
 * the table is known to all three look-ups at once. All the data is constant, so no call order or
 * locking is needed.
 */
#include "platform/key_codes.h"

#include <array>

namespace platform {
namespace {

// clang-format off
// Mac code, evdev code (linux/input-event-codes.h), key. Positions, not meanings: Help stands where
// a PC keyboard has Insert, keypad Clear where it has Num Lock, Command on the Super keys.
constexpr std::array kPositions{
    // letters
    KeyPosition{0x00, 30, "A"}, KeyPosition{0x01, 31, "S"}, KeyPosition{0x02, 32, "D"},
    KeyPosition{0x03, 33, "F"}, KeyPosition{0x04, 35, "H"}, KeyPosition{0x05, 34, "G"},
    KeyPosition{0x06, 44, "Z"}, KeyPosition{0x07, 45, "X"}, KeyPosition{0x08, 46, "C"},
    KeyPosition{0x09, 47, "V"}, KeyPosition{0x0B, 48, "B"}, KeyPosition{0x0C, 16, "Q"},
    KeyPosition{0x0D, 17, "W"}, KeyPosition{0x0E, 18, "E"}, KeyPosition{0x0F, 19, "R"},
    KeyPosition{0x10, 21, "Y"}, KeyPosition{0x11, 20, "T"}, KeyPosition{0x1F, 24, "O"},
    KeyPosition{0x20, 22, "U"}, KeyPosition{0x22, 23, "I"}, KeyPosition{0x23, 25, "P"},
    KeyPosition{0x25, 38, "L"}, KeyPosition{0x26, 36, "J"}, KeyPosition{0x28, 37, "K"},
    KeyPosition{0x2D, 49, "N"}, KeyPosition{0x2E, 50, "M"},
    // digits
    KeyPosition{0x12,  2, "1"}, KeyPosition{0x13,  3, "2"}, KeyPosition{0x14,  4, "3"},
    KeyPosition{0x15,  5, "4"}, KeyPosition{0x17,  6, "5"}, KeyPosition{0x16,  7, "6"},
    KeyPosition{0x1A,  8, "7"}, KeyPosition{0x1C,  9, "8"}, KeyPosition{0x19, 10, "9"},
    KeyPosition{0x1D, 11, "0"},
    // punctuation
    KeyPosition{0x32, 41, "grave"},      KeyPosition{0x1B, 12, "minus"},
    KeyPosition{0x18, 13, "equal"},      KeyPosition{0x21, 26, "left bracket"},
    KeyPosition{0x1E, 27, "right bracket"}, KeyPosition{0x2A, 43, "backslash"},
    KeyPosition{0x29, 39, "semicolon"},  KeyPosition{0x27, 40, "quote"},
    KeyPosition{0x2B, 51, "comma"},      KeyPosition{0x2F, 52, "period"},
    KeyPosition{0x2C, 53, "slash"},      KeyPosition{0x0A, 86, "section (ISO key)"},
    // editing keys
    KeyPosition{0x24, 28, "Return"},     KeyPosition{0x30, 15, "Tab"},
    KeyPosition{0x31, 57, "space"},      KeyPosition{0x33, 14, "Delete"},
    KeyPosition{0x35,  1, "Escape"},
    // modifiers
    KeyPosition{0x37, 125, "Command"},   KeyPosition{0x38, 42, "Shift"},
    KeyPosition{0x39, 58, "Caps Lock"},  KeyPosition{0x3A, 56, "Option"},
    KeyPosition{0x3B, 29, "Control"},    KeyPosition{0x36, 126, "right Command"},
    KeyPosition{0x3C, 54, "right Shift"}, KeyPosition{0x3D, 100, "right Option"},
    KeyPosition{0x3E, 97, "right Control"},
    // function keys
    KeyPosition{0x7A, 59, "F1"},  KeyPosition{0x78, 60, "F2"},  KeyPosition{0x63, 61, "F3"},
    KeyPosition{0x76, 62, "F4"},  KeyPosition{0x60, 63, "F5"},  KeyPosition{0x61, 64, "F6"},
    KeyPosition{0x62, 65, "F7"},  KeyPosition{0x64, 66, "F8"},  KeyPosition{0x65, 67, "F9"},
    KeyPosition{0x6D, 68, "F10"}, KeyPosition{0x67, 87, "F11"}, KeyPosition{0x6F, 88, "F12"},
    KeyPosition{0x69, 183, "F13"}, KeyPosition{0x6B, 184, "F14"}, KeyPosition{0x71, 185, "F15"},
    KeyPosition{0x6A, 186, "F16"}, KeyPosition{0x40, 187, "F17"}, KeyPosition{0x4F, 188, "F18"},
    KeyPosition{0x50, 189, "F19"}, KeyPosition{0x5A, 190, "F20"},
    // keypad
    KeyPosition{0x52, 82, "keypad 0"}, KeyPosition{0x53, 79, "keypad 1"},
    KeyPosition{0x54, 80, "keypad 2"}, KeyPosition{0x55, 81, "keypad 3"},
    KeyPosition{0x56, 75, "keypad 4"}, KeyPosition{0x57, 76, "keypad 5"},
    KeyPosition{0x58, 77, "keypad 6"}, KeyPosition{0x59, 71, "keypad 7"},
    KeyPosition{0x5B, 72, "keypad 8"}, KeyPosition{0x5C, 73, "keypad 9"},
    KeyPosition{0x41, 83, "keypad decimal"}, KeyPosition{0x43, 55, "keypad multiply"},
    KeyPosition{0x45, 78, "keypad plus"},    KeyPosition{0x4B, 98, "keypad divide"},
    KeyPosition{0x4E, 74, "keypad minus"},   KeyPosition{0x51, 117, "keypad equals"},
    KeyPosition{0x4C, 96, "keypad Enter"},   KeyPosition{0x47, 69, "keypad Clear"},
    // arrows and the navigation block
    KeyPosition{0x7B, 105, "left arrow"}, KeyPosition{0x7C, 106, "right arrow"},
    KeyPosition{0x7D, 108, "down arrow"}, KeyPosition{0x7E, 103, "up arrow"},
    KeyPosition{0x72, 110, "Help"},       KeyPosition{0x73, 102, "Home"},
    KeyPosition{0x74, 104, "Page Up"},    KeyPosition{0x75, 111, "forward Delete"},
    KeyPosition{0x77, 107, "End"},        KeyPosition{0x79, 109, "Page Down"},
    // media keys
    KeyPosition{0x48, 115, "volume up"}, KeyPosition{0x49, 114, "volume down"},
    KeyPosition{0x4A, 113, "mute"},
};
// clang-format on

// Row of each Mac code in kPositions, -1 for none.
constexpr std::array<int16_t, 128> kRowOfMac = [] {
  std::array<int16_t, 128> rows{};
  // Zero would not do for "none": row 0 is a real key, "A", and every unlisted code would turn
  // into it.
  rows.fill(-1);
  // A Mac code of 128 or more would index past the array, which stops the build since this runs at
  // compile time; the highest now is 0x7E. Were a code listed twice, the later row would win
  // silently.
  for (size_t i = 0; i < kPositions.size(); ++i) rows[kPositions[i].mac_code] = int16_t(i);
  return rows;
}();

// The same index for X keycodes, which run 8 above the evdev codes: "A" has evdev code 30, so
// entry 38 holds row 0. The highest entry in use is F20's, 190 + 8 = 198.
constexpr std::array<int16_t, 256> kRowOfX = [] {
  std::array<int16_t, 256> rows{};
  rows.fill(-1);
  for (size_t i = 0; i < kPositions.size(); ++i) rows[kPositions[i].evdev_code + 8] = int16_t(i);
  return rows;
}();

// Both look-ups by Mac code go through this range check, so neither indexes the array with a raw
// code. A code with a higher bit set, such as 0x100037, is refused here and not cut down to 0x37.
int row_of_mac(int32_t mac_code) {
  if (mac_code < 0 || mac_code >= int32_t(kRowOfMac.size())) return -1;
  return kRowOfMac[mac_code];
}

}  // namespace

// Command, 0x37, has evdev code 125 and so gives 133.
std::optional<uint32_t> x_keycode_of_mac(int32_t mac_code) {
  const int row = row_of_mac(mac_code);
  if (row < 0) return std::nullopt;
  return kPositions[row].evdev_code + 8;
}

std::optional<int32_t> mac_code_of_x_keycode(uint32_t x_keycode) {
  // The range test must come first, as it guards the array read after it. Keycodes 0 to 8 are in
  // range but have no row, the lowest in the table being Escape's, 1 + 8 = 9.
  if (x_keycode >= kRowOfX.size() || kRowOfX[x_keycode] < 0) return std::nullopt;
  return kPositions[kRowOfX[x_keycode]].mac_code;
}

const char* key_name_of_mac(int32_t mac_code) {
  const int row = row_of_mac(mac_code);
  // The result is never null and points to a string literal, so it stays valid for the whole run
  // and must not be freed.
  return row < 0 ? "" : kPositions[row].name;
}

}  // namespace platform
