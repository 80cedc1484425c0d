/*
 * Works out the bundle's folder from the program's path and wraps the POSIX file calls the agent
 * needs. Failures come back as false or -1, not as exceptions. Both the replacing write and the
 * emptied open create their files with flags that refuse a link under the name.
 */
#include "bridge/shared_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace bridge {

std::string bundle_folder_of(const std::string& program_path) {
  auto parent = [](const std::string& p) {
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return std::string(".");
    if (slash == 0) return std::string("/");
    return p.substr(0, slash);
  };
  std::string folder = parent(program_path);
  const std::string macos = "/Contents/MacOS";
  // "/Apps/X.app/Contents/MacOS/X" gives "/Apps/X.app" once the suffix is cut, and so "/Apps".
  // Without the ".app" ending, the program's own folder is the answer.
  if (folder.ends_with(macos)) {
    std::string app = folder.substr(0, folder.size() - macos.size());
    if (app.ends_with(".app")) return parent(app);
  }
  return folder;
}

bool is_readable_file(const std::string& path) {
  // Non-blocking so that a FIFO planted under the name cannot hold the agent.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool remove_file(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool write_file_replacing(const std::string& path, const std::string& bytes) {
  static std::atomic<unsigned> counter{0};
  auto slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp;
  int fd = -1;
  // Process id and counter make the name unique among running writers; a leftover file with the
  // same name gives EEXIST, and the next number is tried.
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temp = folder + "." + name + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter++) + ".tmp";
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = write_all(fd, bytes);
  // close stands first so that it runs even after a failed write; its own error also stops the
  // rename.
  ok = (::close(fd) == 0) && ok;
  // Both names are in one folder, so the rename swaps the file in one step and readers see the old
  // content or the new.
  if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool make_folders(const std::string& path) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b". EEXIST is accepted for
  // plain files too, hence the folder test at the end.
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/') continue;
    std::string part = path.substr(0, pos);
    if (::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int open_emptied_no_follow(const std::string& path) {
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags, 0666);
  // O_NOFOLLOW reports a link as ELOOP. The second open adds O_EXCL, so it fails if the name has
  // been taken again since the unlink.
  if (fd < 0 && errno == ELOOP && ::unlink(path.c_str()) == 0) {
    fd = ::open(path.c_str(), flags | O_EXCL, 0666);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace bridge
