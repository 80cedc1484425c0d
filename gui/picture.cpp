/*
 * Loads a picture file whole into memory and works out its format and size from the first bytes,
 * without decoding any pixels. FromFile is the way in: it hands the bytes to HeaderOf, which tries
 * one signature after another and reads the size fields in that format's byte order.
 */
#include "gui/picture.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace gui {

namespace {

// The caller checks that four bytes exist from `at`. The cast to uint8_t keeps a byte above 127
// from being sign-extended over its neighbours.
uint32_t BigEndian(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
// Starts at the last byte, so that it ends up highest: the bytes 40 01 (hex) with n = 2 give 0x01,
// then 0x0140 = 320.
uint32_t LittleEndian(const std::string& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

struct Header {
  std::string format;
  int width = 0, height = 0;
};

// The format and the size written in the file's header, for the formats that keep it there.
Header HeaderOf(const std::string& b) {
  if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
    return {"PNG", int(BigEndian(b, 16)), int(BigEndian(b, 20))};
  if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0))
    return {"GIF", int(LittleEndian(b, 6, 2)), int(LittleEndian(b, 8, 2))};
  // The height is read as signed because a BMP stored top row first has a negative one.
  if (b.size() >= 26 && b.compare(0, 2, "BM") == 0)
    return {"BMP", int(int32_t(LittleEndian(b, 18, 4))),
            std::abs(int(int32_t(LittleEndian(b, 22, 4))))};
  if (b.size() >= 2 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6') {
    // P1/P4 bitmaps, P2/P5 grey maps, P3/P6 pixel maps.
    static const char* const kinds[] = {"PBM", "PGM", "PPM"};
    // '2' and '5' give 1 and 4, and both leave 1 after % 3: PGM.
    const char* format = kinds[(b[1] - '1') % 3];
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
        // A field that is not a number counts as 0.
        v = std::atoi(tok.c_str());
        return;
      }
    };
    next(w);
    next(h);
    return {format, w, h};
  }
  return {};
}

}  // namespace

// Null when the file cannot be opened or read; an unknown header still gives a picture, with an
// empty format and size 0 by 0.
std::shared_ptr<Picture> Picture::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream data;
  data << in.rdbuf();
  if (in.bad()) return nullptr;
  auto p = std::make_shared<Picture>();
  p->path_ = path;
  p->bytes_ = data.str();
  Header header = HeaderOf(p->bytes_);
  p->format_ = std::move(header.format);
  p->width_ = header.width;
  p->height_ = header.height;
  return p;
}

}  // namespace gui
