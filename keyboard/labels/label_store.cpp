/*
 * Turns folders on disk into list rows and label text, and renames, trashes or deletes the items
 * behind them. One filter, Listed, decides what appears, and both filling a list and reading a
 * label by row number go through ListedItems, so the two count rows alike. Names are checked
 * before they become paths, and renames use the kernel's no-replace flag, so a name clash comes
 * back as an error. Moving to the Trash first reserves a name by creating its note, then moves the
 * item.
 */
#include "keyboard/labels/label_store.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "gui/text_stream.h"
#include "platform/file_name.h"
#include "platform/text.h"

namespace keyboard {
namespace {

// Percent-encodes a path for a trash note: every byte outside the unreserved set and "/".
std::string EscapePath(const std::string& path) {
  // The bytes are taken as unsigned so that both shifted halves index 0 to 15: a space (0x20)
  // becomes %20, and a two-byte "è" becomes %C3%A8.
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string LocalTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// Starting at 1 skips the root slash: "/a/b" makes "/a", then "/a/b". A plain file in the way also
// gives EEXIST, so the closing stat checks that the result is a folder.
bool MakeFolders(const std::string& path) {
  // Each step of the path may exist already.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '/') continue;
    std::string step = path.substr(0, i);
    if (::mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the trash note for `name` only when no note of that name exists (so the name is ours).
bool ReserveNote(const std::string& info, const std::string& name, const std::string& origin) {
  std::string path = info + "/" + name + ".trashinfo";
  // O_EXCL makes the check and the creation one step, so two processes cannot both take the same
  // name. On a clash errno is EEXIST, which MoveToTrash reads to try the next name.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::string note =
      "[Trash Info]\nPath=" + EscapePath(origin) + "\nDeletionDate=" + LocalTimeNow() + "\n";
  bool ok = ::write(fd, note.data(), note.size()) == static_cast<ssize_t>(note.size());
  // close comes first in the condition so that the descriptor is released even after a short
  // write; a partial note is then removed.
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}

// The Trash keeps an item as files/NAME beside its note info/NAME.trashinfo, and both must fit a
// file name: `base` is cut short where the note would not, between characters where it is UTF-8.
std::string TrashName(const std::string& base, const std::string& suffix) {
  constexpr size_t kNoteExtension = sizeof(".trashinfo") - 1;
  // With NAME_MAX at 255 and the 10 bytes of ".trashinfo", an empty suffix leaves 245 bytes and
  // ".2" leaves 243.
  const size_t room = NAME_MAX - kNoteExtension - suffix.size();
  std::string name = base;
  if (name.size() > room) {
    size_t cut = room;
    auto continuation = [&](size_t i) {
      return (static_cast<unsigned char>(name[i]) & 0xC0) == 0x80;
    };
    // name[cut] is the first byte dropped; if it continues a character, the cut moves back to that
    // character's start. Three steps suffice, as a UTF-8 character has at most four bytes.
    for (int k = 0; k < 3 && cut > 1 && continuation(cut); ++k) --cut;
    name.resize(cut);
  }
  return name + suffix;
}

}  // namespace

std::optional<gui::FolderItem> ItemNamed(const gui::FolderItem& folder, std::string_view name) {
  if (!platform::is_safe_file_name(name)) return std::nullopt;
  return folder.Child(std::string(name));
}

bool Listed(const gui::FolderItem& item) {
  return item.Visible() && platform::is_safe_file_name(item.Name());
}

std::vector<gui::FolderItem> ListedItems(const gui::FolderItem& folder) {
  std::vector<gui::FolderItem> out;
  for (const gui::FolderItem& item : folder.Items()) {
    if (Listed(item)) out.push_back(item);
  }
  return out;
}

void FillList(gui::ListBox& list, const gui::FolderItem& folder) {
  list.DeleteAllRows();
  for (const gui::FolderItem& item : ListedItems(folder)) list.AddRow(item.Name());
}

void SelectNamedRow(gui::ListBox& list, const std::string& name) {
  for (int i = 0; i < list.ListCount(); ++i) {
    if (list.List(i) == name) {
      list.SetSelected(i, true);
      return;
    }
  }
  for (int i = 0; i < list.ListCount(); ++i) {
    if (platform::same_text(list.List(i), name)) list.SetSelected(i, true);
  }
}

RenameResult RenameWithoutReplacing(gui::FolderItem& item, const std::string& new_name) {
  if (!platform::is_safe_file_name(new_name)) return RenameResult::Failed;
  if (!item.Exists()) return RenameResult::Missing;
  // This must precede the rename: with RENAME_NOREPLACE, an item's own name would count as taken.
  if (item.Name() == new_name) return RenameResult::Done;
  gui::FolderItem target = item.Parent().Child(new_name);
  // A plain rename would silently replace another group's or label's item of that name.
  if (::renameat2(AT_FDCWD, item.AbsolutePath().c_str(), AT_FDCWD, target.AbsolutePath().c_str(),
                  RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return RenameResult::Taken;
    if (errno == ENOENT) return RenameResult::Missing;
    return RenameResult::Failed;
  }
  // The caller's item now follows the file to its new name, so it can be used for further
  // operations.
  item = target;
  return RenameResult::Done;
}

bool MoveToTrash(const gui::FolderItem& item) {
  if (!item.Exists()) return false;
  gui::FolderItem files = gui::FolderItem::TrashFolder();
  std::string info = files.Parent().Child("info").AbsolutePath();
  if (!MakeFolders(files.AbsolutePath()) || !MakeFolders(info)) return false;
  const std::string base = item.Name();
  for (int n = 1; n < 10000; ++n) {
    std::string name = TrashName(base, n == 1 ? "" : "." + std::to_string(n));
    if (!ReserveNote(info, name, item.AbsolutePath())) {
      if (errno == EEXIST) continue;
      return false;
    }
    std::string target = files.Child(name).AbsolutePath();
    if (::renameat2(AT_FDCWD, item.AbsolutePath().c_str(), AT_FDCWD, target.c_str(),
                    RENAME_NOREPLACE) == 0) {
      return true;
    }
    // errno is saved before unlink can change it. EEXIST here means the Trash holds an item of
    // that name without a note, so the next number is tried.
    int err = errno;
    ::unlink((info + "/" + name + ".trashinfo").c_str());
    if (err != EEXIST) return false;
  }
  return false;
}

bool DeleteGroup(const gui::FolderItem& group) {
  if (group.Count() > 0) return MoveToTrash(group);
  return group.Delete();
}

bool Unreadable(const gui::FolderItem& label) {
  return label.Exists() && !label.OpenAsTextFile();
}

std::string ReadLabelText(const gui::FolderItem& folder, int row) {
  auto items = ListedItems(folder);
  if (row < 0 || row >= static_cast<int>(items.size())) return "";
  auto in = items[static_cast<size_t>(row)].OpenAsTextFile();
  if (!in) return "";
  std::string text = in->ReadAll();
  in->Close();
  return text;
}

}  // namespace keyboard
