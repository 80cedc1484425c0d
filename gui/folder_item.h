#pragma once
#include <optional>
#include <string>
#include <vector>

namespace gui {

class EditField;
class TextInputStream;
class TextOutputStream;

// A file or folder by path, which need not exist. Listing (Count/Item) is sorted by name, ignoring
// letter case, so every file system gives the same order; Item counts from 1 and includes invisible
// (dot-named) items. Count and Item each read the folder afresh: a listing takes Items() once.
// Operations that can fail answer False (or nothing) and leave the reason in LastError().
class FolderItem {
 public:
  FolderItem() = default;
  explicit FolderItem(std::string path);

  // $XDG_CONFIG_HOME when set and absolute, otherwise ~/.config.
  static FolderItem PreferencesFolder();
  // The user's Trash: $XDG_DATA_HOME/Trash/files (default ~/.local/share/Trash/files).
  static FolderItem TrashFolder();
  static FolderItem TemporaryFolder();

  const std::string& AbsolutePath() const { return path_; }
  std::string Name() const;
  // Renames the item in place; False when the rename fails.
  bool SetName(const std::string& name);
  FolderItem Parent() const;
  // The item named `name` inside this folder (which need not exist).
  FolderItem Child(const std::string& name) const;

  bool Exists() const;
  bool Directory() const;
  // Not a dot-name.
  bool Visible() const;
  int64_t Length() const;

  bool CreateAsFolder() const;
  // Deletes a file, a link (never what it points to) or an empty folder.
  bool Delete() const;
  // Moves the item into the folder `destination`.
  bool MoveFileTo(const FolderItem& destination) const;

  // Items of a folder (0 when it does not exist), sorted by name; Item(i) counts from 1.
  int Count() const;
  std::optional<FolderItem> Item(int i) const;
  std::vector<FolderItem> Items() const;

  // Text files. Only an ordinary file of at most TextInputStream::kMaxBytes opens: a folder, a
  // named pipe or a device (also through a link) does not.
  std::optional<TextInputStream> OpenAsTextFile() const;
  std::optional<TextOutputStream> CreateTextFile() const;
  // Styled text: the characters go to the file as plain UTF-8 text (so a plain read gives exactly
  // them), the style runs beside them in an extended attribute of the file. When the runs cannot
  // be kept (a file system without attributes, or more runs than it holds, some hundreds on
  // ext4) the text alone is saved, and that is a success: False only when the text was not saved,
  // as for a text longer than a text file opens (EFBIG), which is never written.
  // A style size read back that is not finite or lies outside 1-1000 reads as the field's size.
  bool SaveStyledEditField(const EditField& field) const;
  bool OpenStyledEditField(EditField& field) const;

  const std::string& LastError() const { return error_; }
  bool operator==(const FolderItem& o) const { return path_ == o.path_; }

 private:
  bool Fail(const std::string& what) const;
  std::string path_;
  mutable std::string error_;
};

// Writes `bytes` to `path` through a temporary file in the same folder renamed over it, so a
// reader sees the old file or the new one, never half of one. False (with errno kept) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         const std::vector<std::pair<std::string, std::string>>& xattrs = {});

}  // namespace gui
