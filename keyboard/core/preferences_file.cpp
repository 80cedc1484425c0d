#include "keyboard/core/preferences_file.h"

#include <sys/stat.h>

#include <fstream>

#include "gui/folder_item.h"

namespace keyboard {
namespace {

// Far beyond any sound settings file (34 short lines), small enough to read at once.
constexpr size_t kMaxBytesRead = 64 * 1024;
constexpr size_t kMaxLineLength = 1024;

}  // namespace

std::optional<PreferenceLines> ReadPreferenceLines(const std::string& path) {
  struct stat info {};
  // A folder or a pipe of that name is no settings file (and a pipe would block the start-up).
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string data(kMaxBytesRead, '\0');
  in.read(data.data(), static_cast<std::streamsize>(data.size()));
  if (in.bad()) return std::nullopt;
  data.resize(static_cast<size_t>(in.gcount()));

  PreferenceLines lines;
  size_t pos = 0;
  for (std::string& line : lines) {
    if (pos >= data.size()) break;
    size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = data.size();
    line = data.substr(pos, std::min(end - pos, kMaxLineLength));
    pos = end;
    if (pos < data.size()) {
      if (data[pos] == '\r' && pos + 1 < data.size() && data[pos + 1] == '\n') ++pos;
      ++pos;
    }
  }
  return lines;
}

bool WritePreferenceLines(const std::string& path, const PreferenceLines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return gui::WriteFileAtomically(path, text);
}

}  // namespace keyboard
