#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The small rules of text, flags and numbers that every program of the suite applies the same way.
namespace platform {

// Equality ignoring letter case: ASCII letters and the accented letters of Latin-1 (UTF-8), so
// "È" equals "è". Anything else is compared as it is.
bool same_text(std::string_view a, std::string_view b);

// On/off flags are texts: `isOn` is the test "equals acceso", `isNotOff` the test "is not spento".
// Both ignore case. The two differ for any other text, and each caller uses the one it needs.
bool isOn(std::string_view flag);
bool isNotOff(std::string_view flag);

// Key codes travel as hexadecimal text ("0c", "3A"). The whole text must be hexadecimal digits,
// either case; "" is 0. Anything else, or a value past the Integer range, has no value.
std::optional<int32_t> parse_hex_key_code(std::string_view text);
// The same, giving 0 where there is no value.
int32_t hex_key_code(std::string_view text);
// A key code as two lower-case hexadecimal digits (more digits only when it needs them).
std::string key_code_hex(int32_t code);

// The number a text starts with, as a Double: optional blanks, an optional sign, digits with an
// optional fraction and exponent, or "&h" and hexadecimal digits. Whatever follows the number is
// ignored; a text that does not start with a number gives 0.
double Val(std::string_view text);

// The one way a Double becomes an Integer (pixels included): truncation toward zero, saturating at
// the 32-bit limits; NaN gives 0.
int32_t to_integer(double value);

}  // namespace platform
