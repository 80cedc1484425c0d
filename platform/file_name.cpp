/*
 * Tests a name byte by byte, as unsigned values so that UTF-8 bytes are not taken for control
 * characters.
 */
#include "platform/file_name.h"

namespace platform {

bool is_safe_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || byte < 0x20 || byte == 0x7f) return false;
  }
  return true;
}

}  // namespace platform
