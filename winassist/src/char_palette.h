// Starting the desktop's character map program for the user.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace winassist {

// The character map programs known on Linux desktops, in the order they are looked for.
inline constexpr std::string_view kCharacterMapPrograms[] = {"gucharmap", "gnome-characters",
                                                             "kcharselect"};

// The first of `names` found as an executable file in the colon-separated `searchPath`.
std::optional<std::string> findProgram(std::string_view searchPath,
                                       std::span<const std::string_view> names);

// Runs the program with no arguments, without a shell, detached from this process: it is
// reparented at once so it never lingers as this process's zombie, and it inherits only the
// standard streams. False when it could not be started.
bool startDetached(const std::string& program);

}  // namespace winassist
