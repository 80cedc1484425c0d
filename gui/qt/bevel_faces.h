#pragma once
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <cstddef>
#include <string>
#include <unordered_map>

namespace gui {
class BevelButton;
}

namespace gui::qt {

// How a bevel button looks: a plain face with a one-pixel border, darker while pressed, and its
// picture or its caption centred in it (a caption wider than the face is cut at the border).
// Drawing the keyboard's hundred keys one by one, with a text layout each, costs milliseconds; a
// face drawn once is put on the screen as one copy, so a resize or a caption change repaints the
// keys in a fraction of that. Faces are kept by everything they show, up to a bounded size.
class BevelFaces {
 public:
  // The face of `button`, as big as the button, pressed or not, in `font` (the window's; the
  // button's own family and size apply) and `palette`.
  const QImage& Face(const BevelButton& button, bool down, const QFont& font,
                     const QPalette& palette);
  // Where a caption goes in a face of that size: inside the border.
  static QRect CaptionRoom(const QRect& face) { return face.adjusted(1, 1, -1, -1); }

 private:
  QImage Draw(const BevelButton& button, bool down, const QFont& font, const QPalette& palette);

  // What a face shows; two buttons alike share one face.
  struct Look {
    int width, height;
    bool down, enabled, bold, italic, underline;
    double size;
    const void* picture;
    std::string family, caption;
    bool operator==(const Look&) const = default;
  };
  struct LookHash {
    size_t operator()(const Look& l) const;
  };
  std::unordered_map<Look, QImage, LookHash> faces_;   // opaque: put on the screen as a copy
  std::unordered_map<const void*, QPixmap> pictures_;  // decoded once per picture
  size_t bytes_ = 0;
};

}  // namespace gui::qt
