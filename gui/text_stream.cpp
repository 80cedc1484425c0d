#include "gui/text_stream.h"

#include <fstream>
#include <sstream>

#include "gui/folder_item.h"

namespace gui {

std::optional<TextInputStream> TextInputStream::Open(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) return std::nullopt;
  TextInputStream s;
  s.data_ = data.str();
  return s;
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
