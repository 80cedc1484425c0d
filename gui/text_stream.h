#pragma once
#include <optional>
#include <string>

namespace gui {

// A text file read line by line; lines may end in LF, CR or CRLF (the ending is not part of the
// line). Read whole with ReadAll.
class TextInputStream {
 public:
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
