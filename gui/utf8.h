#pragma once
#include <string>

namespace gui {

// UTF-8 and code points. Malformed bytes decode as U+FFFD each, so any input round-trips safely.
std::u32string DecodeUtf8(const std::string& text);
std::string EncodeUtf8(const std::u32string& text);

}  // namespace gui
