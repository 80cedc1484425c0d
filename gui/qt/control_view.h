#pragma once
#include <QFont>
#include <QPixmap>
#include <QString>
#include <string>

class QWidget;

namespace gui {
class Control;
class Picture;
}  // namespace gui

namespace gui::qt {

// A widget that draws `control` (null for controls with nothing to draw, such as timers, and for
// bevel buttons, which their window draws). Widgets
// of controls the model routes the pointer for (buttons, check boxes, lists, tab panels, texts,
// pictures) let the mouse through to the window; edit fields and sliders take their own input and
// report the user's changes to the model, and so do a list's scroll bar and the wheel over it.
QWidget* MakeControlWidget(Control& control, QWidget* parent);
// Brings the widget up to date with the model; `pressed` is the pointer holding it down.
void SyncControlWidget(Control& control, QWidget& widget, bool pressed);

// The picture decoded by the reader of the format its header names alone, without loading every
// image plugin (and its libraries) to find one that takes it.
QPixmap PixmapOf(const Picture& picture);

// UTF-8 caption text to show as it is in a Qt widget that reads "&" as a mnemonic marker.
QString LiteralText(const std::string& shown);

// The font of a caption: the family ("System" is the desktop's), at its size in pixels (a design
// takes a caption's size as its height in pixels; 0 stands for the default 12).
QFont CaptionFont(const QFont& base, const std::string& family, double size, bool bold, bool italic,
                  bool underline);

}  // namespace gui::qt
