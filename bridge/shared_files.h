#pragma once
#include <string>

// The agent's files beside its bundle and in the user's folders. Every write replaces the file by
// renaming a fresh one into place, so a link planted under the file's name is replaced, never
// followed.
namespace bridge {

// The folder holding the program; for a program inside "<name>.app/Contents/MacOS", the folder
// holding "<name>.app".
std::string bundle_folder_of(const std::string& program_path);

// Something under that name can be opened for reading (a folder counts, as it does for the
// platform's own test).
bool is_readable_file(const std::string& path);
// Removes the name (a link is removed itself, never its target). False when it could not.
bool remove_file(const std::string& path);
// Writes `bytes` as the whole new content of `path` (temporary file in the same folder, renamed
// into place). False when any step failed; nothing is then left behind.
bool write_file_replacing(const std::string& path, const std::string& bytes);
// Creates the folder and every missing folder above it.
bool make_folders(const std::string& path);
// Opens a file for writing, emptied, refusing to follow a link: a link found there is removed and
// a plain file created in its place. Answers the descriptor or -1.
int open_emptied_no_follow(const std::string& path);
// Writes every byte (retrying short writes). False on an error.
bool write_all(int fd, const std::string& bytes);

}  // namespace bridge
