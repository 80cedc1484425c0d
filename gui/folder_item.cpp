/*
 * Turns path strings into file-system calls. A FolderItem holds a path and the last error text,
 * and its queries go back to the system or the environment, so answers can differ from one call to
 * the next. New paths are built by Join(), directly or through Child(). Failing operations pass
 * through Fail(), which reads errno and so has to run right after the call that set it.
 * WriteFileAtomically() keeps no error text and reports through errno alone.
 */
#include "gui/folder_item.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "gui/text_stream.h"

namespace gui {

namespace {

// An empty folder leaves the name relative ("" and "a" give "a", not "/a"), and a folder ending in
// a slash gets no second one ("/" and "etc" give "/etc").
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

std::string XdgDir(const char* var, const char* fallback) {
  const char* v = std::getenv(var);
  // Relative values are invalid and ignored.
  if (v && v[0] == '/') return v;
  return Join(Home(), fallback);
}

}  // namespace

// Trailing slashes would give Name() an empty last part: "/a/b//" is stored as "/a/b". The size
// test keeps the root "/" whole.
FolderItem::FolderItem(std::string path) : path_(std::move(path)) {
  while (path_.size() > 1 && path_.back() == '/') path_.pop_back();
}

FolderItem FolderItem::PreferencesFolder() {
  return FolderItem(XdgDir("XDG_CONFIG_HOME", ".config"));
}

FolderItem FolderItem::TrashFolder() {
  return FolderItem(Join(XdgDir("XDG_DATA_HOME", ".local/share"), "Trash/files"));
}

FolderItem FolderItem::TemporaryFolder() {
  const char* t = std::getenv("TMPDIR");
  return FolderItem(t && t[0] == '/' ? t : "/tmp");
}

// Answers false every time, so a caller can return it directly. error_ is mutable because const
// operations record failures too.
bool FolderItem::Fail(const std::string& what) const {
  error_ = what + ": " + std::strerror(errno);
  return false;
}

std::string FolderItem::Name() const {
  size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

FolderItem FolderItem::Parent() const {
  size_t slash = path_.rfind('/');
  // A bare name lies in the current folder. "/etc" and "/" itself both have "/" as parent, so
  // climbing stops there.
  if (slash == std::string::npos) return FolderItem(".");
  if (slash == 0) return FolderItem("/");
  return FolderItem(path_.substr(0, slash));
}

FolderItem FolderItem::Child(const std::string& name) const {
  return FolderItem(Join(path_, name));
}

bool FolderItem::SetName(const std::string& name) {
  // A slash would move the item to another folder, and the dot names stand for folders already. No
  // system call has failed here, so errno is set by hand for Fail().
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
    errno = EINVAL;
    return Fail("rename " + path_);
  }
  std::string target = Parent().Child(name).path_;
  if (::rename(path_.c_str(), target.c_str()) != 0) return Fail("rename " + path_);
  // The path follows only once the rename succeeded; after a failure the item still names the old
  // file.
  path_ = target;
  return true;
}

bool FolderItem::Exists() const {
  struct stat st;
  // lstat() looks at the link itself, so a link whose target is gone still exists. Directory()
  // uses stat() and follows links.
  return !path_.empty() && ::lstat(path_.c_str(), &st) == 0;
}

bool FolderItem::Directory() const {
  struct stat st;
  return !path_.empty() && ::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FolderItem::Visible() const {
  std::string n = Name();
  return n.empty() || n[0] != '.';
}

int64_t FolderItem::Length() const {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return st.st_size;
}

bool FolderItem::CreateAsFolder() const {
  if (::mkdir(path_.c_str(), 0777) != 0) return Fail("mkdir " + path_);
  return true;
}

bool FolderItem::Delete() const {
  // The item itself: a link to a folder is a link (unlinked), not the folder it points to.
  struct stat st;
  if (path_.empty() || ::lstat(path_.c_str(), &st) != 0) return Fail("delete " + path_);
  // rmdir() refuses a folder that still has items, so nothing is deleted recursively.
  int rc = S_ISDIR(st.st_mode) ? ::rmdir(path_.c_str()) : ::unlink(path_.c_str());
  if (rc != 0) return Fail("delete " + path_);
  return true;
}

// This object keeps its old path after the move. rename() cannot cross file systems, so such a
// move fails.
bool FolderItem::MoveFileTo(const FolderItem& destination) const {
  std::string target = destination.Child(Name()).path_;
  if (::rename(path_.c_str(), target.c_str()) != 0) return Fail("move " + path_);
  return true;
}

std::vector<FolderItem> FolderItem::Items() const {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list and leaves LastError() as it was.
  if (DIR* d = ::opendir(path_.c_str())) {
    while (dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names.emplace_back(e->d_name);
    }
    ::closedir(d);
  }
  // Directory order differs between file systems (hash order, creation order): sort by name,
  // letters compared without regard to case (as a user reads a listing), bytes breaking ties.
  std::vector<std::pair<std::string, std::string>> keyed;  // (folded, name)
  keyed.reserve(names.size());
  for (auto& n : names) {
    // The folded copy is made before the name is moved away. Names "b", "a", "A" become ("b","b"),
    // ("a","a"), ("a","A") and sort as A, a, b. The cast matters because tolower() is undefined
    // for negative char values.
    std::string f = n;
    for (char& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    keyed.emplace_back(std::move(f), std::move(n));
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<FolderItem> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(Child(k.second));
  return out;
}

int FolderItem::Count() const {
  return static_cast<int>(Items().size());
}

std::optional<FolderItem> FolderItem::Item(int i) const {
  auto items = Items();
  if (i < 1 || i > static_cast<int>(items.size())) return std::nullopt;
  return items[i - 1];
}

std::optional<TextInputStream> FolderItem::OpenAsTextFile() const {
  auto s = TextInputStream::Open(path_);
  if (!s) Fail("open " + path_);
  return s;
}

std::optional<TextOutputStream> FolderItem::CreateTextFile() const {
  if (path_.empty() || Directory()) {
    errno = EISDIR;
    Fail("create " + path_);
    return std::nullopt;
  }
  return TextOutputStream(path_);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes,
                         const std::vector<std::pair<std::string, std::string>>& xattrs) {
  // The temporary file sits beside the target (so the rename stays on one file system), with a
  // dot-name so a listing meanwhile counts it invisible, and short enough for any target name.
  FolderItem target(path);
  std::string name = ".";
  // At most 200 bytes of the name are used: with the dot and the seven-byte suffix that makes 208,
  // under the usual limit of 255.
  name.append(target.Name(), 0, 200);
  name.append(".XXXXXX");
  std::string tmp = target.Parent().Child(name).AbsolutePath();
  // mkstemp() writes the chosen name back into tmp, which the later unlink and rename rely on.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  auto fail = [&] {
    // close() and unlink() may overwrite errno, and the caller needs the original reason.
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  };
  size_t done = 0;
  while (done < bytes.size()) {
    // write() may take only part of the bytes, so each pass resumes at done; an interrupted call
    // is simply repeated.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    done += static_cast<size_t>(n);
  }
  for (auto& [name, value] : xattrs) {
    // Attributes go on before the rename, so they appear together with the text. One that cannot
    // be set fails the whole write and leaves the target untouched.
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return fail();
  }
  // mkstemp makes the file private; a document gets the usual permissions.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  // The data must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents.
  if (::fsync(fd) != 0) return fail();
  // fail() is not used from here on, as it would close the descriptor a second time.
  if (::close(fd) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  return true;
}

}  // namespace gui
