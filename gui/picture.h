#pragma once
#include <memory>
#include <string>

namespace gui {

// A picture loaded from a file: the bytes as read, and the format and size its header tells (PNG,
// GIF, BMP, PBM/PGM/PPM). Drawing it is the backend's.
class Picture {
 public:
  static std::shared_ptr<Picture> FromFile(const std::string& path);

  const std::string& Path() const { return path_; }
  const std::string& Bytes() const { return bytes_; }
  // "PNG", "GIF", "BMP", "PBM", "PGM" or "PPM"; empty for a header of another kind.
  const std::string& Format() const { return format_; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  std::string path_;
  std::string bytes_;
  std::string format_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace gui
