#pragma once
#include <string_view>

namespace platform {

// A name that stands for one item directly inside a folder, and nothing else: not empty, not "."
// or "..", and free of "/" and of control characters (NUL, line breaks, DEL ...), which would cut
// the name short, leave the folder, or break the lines of a settings file that keeps it. Any other
// bytes pass, valid UTF-8 or not.
bool is_safe_file_name(std::string_view name);

}  // namespace platform
