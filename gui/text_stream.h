#pragma once
#include <optional>
#include <string>

namespace gui {

// A text file read line by line; lines may end in LF, CR or CRLF (the ending is not part of the
// line). Read whole with ReadAll.
class TextInputStream {
 public:
  // The largest file read: 1 MiB, some 500 pages of text, far more than any label or note a
  // person writes, while reading it (the bytes, their characters, the toolkit's copy) stays
  // within a few times that, and a label of that length already takes the key poster minutes.
  static constexpr size_t kMaxBytes = size_t{1} << 20;

  // Reads an ordinary file whole. Nothing (errno set) when it cannot be opened, is not an ordinary
  // file (a named pipe, a device, a socket: EINVAL), or holds more than kMaxBytes (EFBIG). The
  // check is made on the opened file, and a named pipe is never waited on.
  static std::optional<TextInputStream> Open(const std::string& path);

  std::string ReadLine();
  std::string ReadAll();
  bool EndOfFile() const { return pos_ >= data_.size(); }
  void Close() { pos_ = data_.size(); }

 private:
  std::string data_;
  size_t pos_ = 0;
};

// A text file being written: the text gathers in memory and Close() writes it through a temporary
// file renamed into place, answering whether that worked. A stream dropped without Close() writes
// too (ignoring the result), as closing a file does.
class TextOutputStream {
 public:
  explicit TextOutputStream(std::string path) : path_(std::move(path)) {}
  TextOutputStream(TextOutputStream&& o) noexcept;
  TextOutputStream& operator=(TextOutputStream&&) = delete;
  ~TextOutputStream();

  void Write(const std::string& text) { data_ += text; }
  // Ends the line with the line delimiter (LF).
  void WriteLine(const std::string& text) { data_ += text + "\n"; }
  bool Close();

 private:
  std::string path_;
  std::string data_;
  bool closed_ = false;
};

}  // namespace gui
