#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/color.h"
#include "gui/control.h"
#include "gui/picture.h"

namespace gui {

// What a Paint handler draws, kept as a list of operations that a backend replays (and a test
// reads).
class Graphics {
 public:
  struct Op {
    enum Kind { FillRect, DrawRect, DrawLine, DrawText, DrawPicture } kind;
    int x = 0, y = 0, width = 0, height = 0;
    std::string text;
    std::shared_ptr<Picture> picture;
    Color color;
  };

  Graphics(int width, int height) : width_(width), height_(height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  Color ForeColor = {};
  std::string TextFont = "System";
  double TextSize = 12;

  void FillRect(int x, int y, int w, int h) {
    ops_.push_back({Op::FillRect, x, y, w, h, {}, {}, ForeColor});
  }
  void DrawRect(int x, int y, int w, int h) {
    ops_.push_back({Op::DrawRect, x, y, w, h, {}, {}, ForeColor});
  }
  void DrawLine(int x1, int y1, int x2, int y2) {
    ops_.push_back({Op::DrawLine, x1, y1, x2, y2, {}, {}, ForeColor});
  }
  void DrawString(const std::string& text, int x, int y) {
    ops_.push_back({Op::DrawText, x, y, 0, 0, text, {}, ForeColor});
  }
  void DrawPicture(std::shared_ptr<Picture> p, int x, int y) {
    ops_.push_back({Op::DrawPicture, x, y, 0, 0, {}, std::move(p), ForeColor});
  }
  const std::vector<Op>& Ops() const { return ops_; }

 private:
  int width_, height_;
  std::vector<Op> ops_;
};

// A surface the window's handler draws on: Refresh raises Paint with a fresh Graphics and hands
// the result to the backend.
class Canvas : public RectControl {
 public:
  GUI_PROPERTY(std::shared_ptr<Picture>, Backdrop, nullptr)

 public:
  // Raises Paint and keeps what it drew.
  void Refresh();
  const Graphics* LastPaint() const { return last_.get(); }

 private:
  std::unique_ptr<Graphics> last_;
};

}  // namespace gui
