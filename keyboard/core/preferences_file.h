#pragma once
#include <array>
#include <optional>
#include <string>

namespace keyboard {

// The keyboard's settings file in the user's preferences folder: 34 lines, one value each.
inline constexpr const char* kPreferencesFileName = "Preferenze QBKeyboard 1.0";
inline constexpr int kPreferenceLineCount = 34;
using PreferenceLines = std::array<std::string, kPreferenceLineCount>;

// The first 34 lines of the file at `path`, without their endings (LF, CR or CRLF); a line past
// the end of the file is "". Only a bounded start of the file is read, and each line is cut at a
// bounded length, so a huge file costs no more than a sound one. None when the path is not a
// readable regular file (missing, a folder, a pipe, unreadable): such a file counts as absent.
std::optional<PreferenceLines> ReadPreferenceLines(const std::string& path);

// Writes the lines, each ended by LF, through a temporary file in the same folder renamed over
// the old file. False when that failed (the old file is then left as it was).
bool WritePreferenceLines(const std::string& path, const PreferenceLines& lines);

}  // namespace keyboard
