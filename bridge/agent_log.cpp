/*
 * Builds log lines and escapes control bytes; format_log_line adds its text as given, so outside
 * text goes through sanitize_for_log first.
 */
#include "bridge/agent_log.h"

#include <cstdio>

namespace bridge {

std::string format_log_line(std::time_t when, const std::string& text) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[64];
  size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S %z", &local);
  std::string line(stamp, n);
  line += ' ';
  line += text;
  line += '\n';
  return line;
}

std::string sanitize_for_log(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Unsigned, so UTF-8 bytes from 0x80 up pass unchanged instead of comparing as negative.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace bridge
