#pragma once
#include <QString>
#include <string>

class QWidget;

namespace gui {
class Control;
}

namespace gui::qt {

// A widget that draws `control` (null for controls with nothing to draw, such as timers). Widgets
// of controls the model routes the pointer for (buttons, check boxes, lists, tab panels, texts,
// pictures) let the mouse through to the window; edit fields and sliders take their own input and
// report the user's changes to the model, and so do a list's scroll bar and the wheel over it.
QWidget* MakeControlWidget(Control& control, QWidget* parent);
// Brings the widget up to date with the model; `pressed` is the pointer holding it down.
void SyncControlWidget(Control& control, QWidget& widget, bool pressed);

// UTF-8 caption text to show as it is in a Qt widget that reads "&" as a mnemonic marker.
QString LiteralText(const std::string& shown);

}  // namespace gui::qt
