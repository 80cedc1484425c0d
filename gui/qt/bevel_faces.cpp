/*
 * Draws the faces of bevel buttons into images and keeps them for reuse. Face gathers what a
 * button shows into a Look and returns the image stored under it; if there is none, it has Draw
 * paint one and stores that, emptying the store first when the new image would exceed kMaxBytes.
 */
#include "gui/qt/bevel_faces.h"

#include <QPainter>
#include <QStaticText>
#include <cmath>

#include "gui/bevel_button.h"
#include "gui/qt/control_view.h"

namespace gui::qt {

namespace {

// Enough for the faces of every key of a few looks and sizes, large keys included.
constexpr size_t kMaxBytes = 8u << 20;

}  // namespace

// Leaves out bold, italic, underline and family: looks that differ only there share a hash, and
// operator== tells them apart.
size_t BevelFaces::LookHash::operator()(const Look& l) const {
  size_t h = std::hash<std::string>()(l.caption);
  for (size_t v : {size_t(l.width), size_t(l.height), size_t(l.down), size_t(l.enabled),
                   std::hash<double>()(l.size), std::hash<const void*>()(l.picture)})
    h = h * 31 + v;
  return h;
}

// The reference holds until a later call clears the map; adding other faces does not move it. Use
// it before asking for the next face.
const QImage& BevelFaces::Face(const BevelButton& b, bool down, const QFont& font,
                               const QPalette& palette) {
  const auto& icon = b.Icon();
  // A button with a picture does not show its caption, so the key leaves it empty and buttons with
  // the same picture can share a face.
  Look look{b.Width(),
            b.Height(),
            down,
            b.Enabled(),
            b.Bold(),
            b.Italic(),
            b.Underline(),
            b.TextSize(),
            icon.get(),
            b.TextFont(),
            icon ? std::string() : b.Caption()};
  auto it = faces_.find(look);
  if (it != faces_.end()) return it->second;
  QImage face = Draw(b, down, font, palette);
  // RGB32 takes four bytes a pixel: a 40 by 30 face counts 4800 bytes, and 1747 of those fit in
  // kMaxBytes.
  const size_t bytes = static_cast<size_t>(face.width()) * face.height() * 4;
  // A face above the limit by itself is still stored, after the clearing.
  if (bytes_ + bytes > kMaxBytes) {
    faces_.clear();  // looks and sizes long gone; the ones in use come back at once
    bytes_ = 0;
  }
  bytes_ += bytes;
  return faces_.emplace(std::move(look), std::move(face)).first->second;
}

QImage BevelFaces::Draw(const BevelButton& b, bool down, const QFont& font,
                        const QPalette& palette) {
  const QRect r(0, 0, b.Width(), b.Height());
  QImage face(r.size(), QImage::Format_RGB32);
  QPainter p(&face);
  // This covers the whole image, which starts out uninitialised; the fill of the room then leaves
  // one pixel of it as the border.
  p.fillRect(r, palette.color(QPalette::Shadow));
  const QRect room = CaptionRoom(r);
  p.fillRect(room, palette.color(down ? QPalette::Mid : QPalette::Button));
  if (const auto& icon = b.Icon()) {
    QPixmap& picture = pictures_[icon.get()];
    if (picture.isNull()) picture = PixmapOf(*icon);
    // A picture bigger than the face gets a negative offset and is cut on both sides: 20 pixels in
    // 16 start at -2.
    p.drawPixmap((r.width() - picture.width()) / 2, (r.height() - picture.height()) / 2, picture);
    return face;
  }
  const QString caption = QString::fromStdString(b.DisplayCaption());
  if (caption.isEmpty()) return face;
  const QFont caption_font =
      CaptionFont(font, b.TextFont(), b.TextSize(), b.Bold(), b.Italic(), b.Underline());
  QStaticText text(caption);
  text.setTextFormat(Qt::PlainText);
  // Lays the text out in the caption's own font, so that size() below measures what will be drawn.
  text.prepare(QTransform(), caption_font);
  p.setFont(caption_font);
  p.setPen(
      palette.color(b.Enabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.setClipRect(room);
  const QSizeF size = text.size();
  p.drawStaticText(QPointF(room.left() + (room.width() - size.width()) / 2,
                           room.top() + (room.height() - size.height()) / 2),
                   text);
  return face;
}

}  // namespace gui::qt
