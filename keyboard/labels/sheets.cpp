#include "keyboard/labels/sheets.h"

#include "gui/dialogs.h"
#include "gui/static_text.h"
#include "keyboard/labels/AvvisoLabel.h"

namespace keyboard {

void SheetDesign(gui::Window& w, const char* title, int width, int height) {
  w.SetFrame(8);  // sheet
  w.SetTitle(title);
  w.SetVisible(false);
  w.SetWidth(width);
  w.SetHeight(height);
  w.SetMinWidth(64);
  w.SetMinHeight(64);
  w.SetMaxWidth(32000);
  w.SetMaxHeight(32000);
  w.SetResizeable(false);
}

void ShowSheet(gui::Window& sheet, gui::Window& parent) {
  sheet.SetLeft(parent.Left() + (parent.Width() - sheet.Width()) / 2);
  sheet.SetTop(parent.Top());
  sheet.ShowModalWithin(parent);
}

void Refuse(gui::Window& parent, const std::string& message) {
  gui::Beep();
  WarningSheet& sheet = AvvisoLabel();
  // The sheet's loop holds this call until OK, so the message goes in before it is shown.
  sheet.StaticText1->SetText(message);
  ShowSheet(sheet, parent);
}

void DrawCautionIcon(gui::Graphics& g) {
  // A yellow triangle with a black exclamation mark, 46 pixels square.
  g.ForeColor = gui::Color{255, 204, 0};
  for (int y = 2; y < 44; ++y) {
    int half = (y - 2) / 2;
    g.DrawLine(23 - half, y, 23 + half, y);
  }
  g.ForeColor = gui::Color{0, 0, 0};
  g.DrawLine(23, 2, 2, 44);
  g.DrawLine(23, 2, 44, 44);
  g.DrawLine(2, 44, 44, 44);
  g.FillRect(21, 14, 5, 18);
  g.FillRect(21, 35, 5, 5);
}

}  // namespace keyboard
