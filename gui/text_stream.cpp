#include "gui/text_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "gui/folder_item.h"

namespace gui {

namespace {

// Closes the descriptor, keeping errno as the failure left it.
struct Descriptor {
  int fd;
  ~Descriptor() {
    int saved = errno;
    if (fd >= 0) ::close(fd);
    errno = saved;
  }
};

}  // namespace

std::optional<TextInputStream> TextInputStream::Open(const std::string& path) {
  // Opening a named pipe without O_NONBLOCK waits for a writer that may never come.
  Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) return std::nullopt;
  struct stat st;
  if (::fstat(file.fd, &st) != 0) return std::nullopt;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return std::nullopt;
  }
  if (st.st_size > static_cast<off_t>(kMaxBytes)) {
    errno = EFBIG;
    return std::nullopt;
  }
  int flags = ::fcntl(file.fd, F_GETFL);
  if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
  // The size may have changed since (or be unknown, as in /proc): read at most one byte past the
  // bound, to tell a file that is too long.
  TextInputStream s;
  s.data_.reserve(static_cast<size_t>(st.st_size));
  char chunk[16384];
  for (;;) {
    ssize_t n = ::read(file.fd, chunk, std::min(sizeof chunk, kMaxBytes + 1 - s.data_.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return s;
    s.data_.append(chunk, static_cast<size_t>(n));
    if (s.data_.size() > kMaxBytes) {
      errno = EFBIG;
      return std::nullopt;
    }
  }
}

std::string TextInputStream::ReadLine() {
  size_t end = data_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) end = data_.size();
  std::string line = data_.substr(pos_, end - pos_);
  pos_ = end;
  if (pos_ < data_.size()) {
    // CRLF is one ending.
    if (data_[pos_] == '\r' && pos_ + 1 < data_.size() && data_[pos_ + 1] == '\n') ++pos_;
    ++pos_;
  }
  return line;
}

std::string TextInputStream::ReadAll() {
  std::string rest = data_.substr(pos_ < data_.size() ? pos_ : data_.size());
  pos_ = data_.size();
  return rest;
}

TextOutputStream::TextOutputStream(TextOutputStream&& o) noexcept
    : path_(std::move(o.path_)), data_(std::move(o.data_)), closed_(o.closed_) {
  o.closed_ = true;
}

TextOutputStream::~TextOutputStream() {
  if (!closed_) Close();
}

bool TextOutputStream::Close() {
  if (closed_) return false;
  closed_ = true;
  return WriteFileAtomically(path_, data_);
}

}  // namespace gui
