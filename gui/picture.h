#pragma once
#include <memory>
#include <string>

namespace gui {

// A picture loaded from a file: the bytes as read and the size, when the format tells it (PNG,
// PPM/PGM, BMP, GIF). Drawing it is the backend's.
class Picture {
 public:
  static std::shared_ptr<Picture> FromFile(const std::string& path);

  const std::string& Path() const { return path_; }
  const std::string& Bytes() const { return bytes_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::string path_;
  std::string bytes_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gui
