#include "gui/picture.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gui {

namespace {

uint32_t BigEndian(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t LittleEndian(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

// The size written in the file's header, for the formats that keep it there.
std::pair<int, int> SizeOf(const std::string& b) {
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
    return {int(BigEndian(b, 16)), int(BigEndian(b, 20))};
  if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0))
    return {int(LittleEndian(b, 6, 2)), int(LittleEndian(b, 8, 2))};
  if (b.size() >= 26 && b.compare(0, 2, "BM") == 0)
    return {int(int32_t(LittleEndian(b, 18, 4))), std::abs(int(int32_t(LittleEndian(b, 22, 4))))};
  if (b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6') {
    std::istringstream in(b.substr(2, 256));
    int w = 0, h = 0;
    std::string tok;
    // Skip comments between the fields.
    auto next = [&](int& v) {
      while (in >> tok) {
        if (tok[0] == '#') {
          std::getline(in, tok);
          continue;
        }
        v = std::atoi(tok.c_str());
        return;
      }
    };
    next(w);
    next(h);
    return {w, h};
  }
  return {0, 0};
}

}  // namespace

std::shared_ptr<Picture> Picture::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) return nullptr;
  auto p = std::make_shared<Picture>();
  p->path_ = path;
  p->bytes_ = data.str();
  auto [w, h] = SizeOf(p->bytes_);
  p->width_ = w;
  p->height_ = h;
  return p;
}

}  // namespace gui
