#include "keyboard/labels/sheets.h"

#include "gui/dialogs.h"
#include "gui/static_text.h"
#include "keyboard/labels/AvvisoLabel.h"
#include "keyboard/labels/label_controls.h"

namespace keyboard {
namespace {

// clang-format off
constexpr LabelHandler<NameSheet> kNameHandlers[] = {
    LABEL_HANDLER(NameSheet, PushButton2, Action),
    LABEL_HANDLER(NameSheet, PushButton1, Action),
};
constexpr LabelHandler<DeletionSheet> kDeletionHandlers[] = {
    LABEL_HANDLER(DeletionSheet, Canvas1, Paint),
    LABEL_HANDLER(DeletionSheet, PushButton2, Action),
    LABEL_HANDLER(DeletionSheet, PushButton1, Action),
};
// clang-format on

}  // namespace

void SheetDesign(gui::Window& w, const char* title, int width, int height) {
  w.SetFrame(8);  // sheet: no title-bar buttons, its own buttons are its ways out
  w.SetCloseButton(false);
  w.SetMinimizeButton(false);
  w.SetMaximizeButton(false);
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
  // The plain show: it returns at once, and the sheet's own buttons do the rest. Attached, the
  // sheet keeps the user from its window only; the keyboard goes on typing into the sheet.
  sheet.AttachTo(parent);
  sheet.Show();
}

void Refuse(gui::Window& parent, Warning warning) {
  gui::Beep();
  WarningSheet& sheet = AvvisoLabel();
  ShowSheet(sheet, parent);
  sheet.StaticText1->SetText(std::string(WarningText(warning)));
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

void ShownName::Show(gui::EditField& field, const std::string& name) {
  field.SetText(name);
  shown_ = true;
  name_ = name;
  text_ = field.Text();
}

std::string ShownName::In(const gui::EditField& field) const {
  std::string text = field.Text();
  return shown_ && text == text_ ? name_ : text;
}

void NameSheet::Layout() {
  SheetDesign(*this, "Senza titolo", width_, height_);
}

void NameSheet::CreateControls() {
  CreateLabelControls<NameSheet>(*this, design_, kNameHandlers);
  StaticText1 = &Get<gui::StaticText>("StaticText1");
  EditField1 = &Get<gui::EditField>("EditField1");
  PushButton2 = &Get<gui::PushButton>("PushButton2");
  PushButton1 = &Get<gui::PushButton>("PushButton1");
}

void DeletionSheet::Layout() {
  SheetDesign(*this, "", 396, 106);
}

void DeletionSheet::CreateControls() {
  CreateLabelControls<DeletionSheet>(*this, design_, kDeletionHandlers);
  Canvas1 = &Get<gui::Canvas>("Canvas1");
  StaticText1 = &Get<gui::StaticText>("StaticText1");
  PushButton2 = &Get<gui::PushButton>("PushButton2");
  PushButton1 = &Get<gui::PushButton>("PushButton1");
}

void DeletionSheet::Canvas1_Paint(gui::Canvas&, gui::Graphics& g) {
  DrawCautionIcon(g);
}

void DeletionSheet::PushButton2_Action(gui::PushButton&) {
  Close();
}

}  // namespace keyboard
