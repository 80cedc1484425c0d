#include "platform/text.h"

#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <string>

namespace platform {
namespace {

// Decodes one UTF-8 character at s[i], advancing i. Malformed bytes come back one at a time as
// values above 0x10FFFF so they only ever equal themselves.
char32_t next_char(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0x110000 + b0;
  }
  char32_t c = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0x110000 + b0;
    }
    c = (c << 6) | (b & 0x3F);
  }
  i += len;
  return c;
}

char32_t fold(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;  // Latin-1 capitals, not the sign ×
  return c;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool same_text(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (fold(next_char(a, i)) != fold(next_char(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

bool isOn(std::string_view flag) {
  return same_text(flag, "acceso");
}
bool isNotOff(std::string_view flag) {
  return !same_text(flag, "spento");
}

std::optional<int32_t> parse_hex_key_code(std::string_view text) {
  int64_t value = 0;
  for (char c : text) {
    const int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + d;
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

int32_t hex_key_code(std::string_view text) {
  return parse_hex_key_code(text).value_or(0);
}

std::string key_code_hex(int32_t code) {
  static constexpr char kDigits[] = "0123456789abcdef";
  auto v = static_cast<uint32_t>(code);
  std::string out;
  do {
    out.insert(out.begin(), kDigits[v & 15]);
    v >>= 4;
  } while (v != 0);
  if (out.size() < 2) out.insert(out.begin(), '0');
  return out;
}

double Val(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string_view s = text.substr(i);

  if (s.size() >= 2 && s[0] == '&' && (s[1] == 'h' || s[1] == 'H')) {
    double value = 0;
    for (size_t k = 2; k < s.size() && hex_digit(s[k]) >= 0; ++k)
      value = value * 16 + hex_digit(s[k]);
    return value;
  }

  // Find the extent of [sign] digits [. digits] [e [sign] digits], then let strtod read just that
  // extent (so "inf", "nan" and "0x10" read as their leading digits, if any) under the C locale,
  // whatever locale the program runs in. strtod rounds every length of digits correctly and
  // answers infinity past the largest Double and 0 below the smallest.
  size_t k = 0;
  bool negative = false;
  if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
  const size_t start = k;
  size_t digits = 0;
  while (k < s.size() && is_digit(s[k])) ++k, ++digits;
  if (k < s.size() && s[k] == '.') {
    ++k;
    while (k < s.size() && is_digit(s[k])) ++k, ++digits;
  }
  if (digits == 0) return 0;
  if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
    size_t e = k + 1;
    if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
    if (e < s.size() && is_digit(s[e])) {
      while (e < s.size() && is_digit(s[e])) ++e;
      k = e;
    }
  }
  const std::string number(s.substr(start, k - start));
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  const double value = strtod_l(number.c_str(), nullptr, c_locale);
  return negative ? -value : value;
}

int32_t to_integer(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);  // conversion truncates toward zero
}

}  // namespace platform
