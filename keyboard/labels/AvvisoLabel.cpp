// The warning sheet of the label windows.
#include "keyboard/labels/AvvisoLabel.h"

#include <array>

#include "gui/application.h"
#include "keyboard/construction/dialog_rows.h"
#include "keyboard/labels/sheets.h"

namespace keyboard {
namespace {

// clang-format off
constexpr std::array<DialogRow, 3> kControls{{
    {DialogKind::Canvas,     "Canvas1",      20, 13,  46, 46, ""},
    {DialogKind::StaticText, "StaticText1",  62, 14, 371, 34, "", TextCentre, 14},
    {DialogKind::PushButton, "PushButton1", 360, 64,  69, 20, "OK"},
}};
constexpr std::array<DialogHandler<WarningSheet>, 2> kHandlers{{
    QB_DIALOG_HANDLER(WarningSheet, Canvas1, Paint),
    QB_DIALOG_HANDLER(WarningSheet, PushButton1, Action),
}};
// clang-format on

}  // namespace

void AvvisoLabel::Layout() {
  SheetDesign(*this, "", 449, 104);
  SetHasBackColor(true);
  SetBackColor(gui::Color{255, 255, 255});
}

void AvvisoLabel::CreateControls() {
  CreateDialogControls<WarningSheet>(*this, kControls, kHandlers);
  Canvas1 = &Get<gui::Canvas>("Canvas1");
  StaticText1 = &Get<gui::StaticText>("StaticText1");
  PushButton1 = &Get<gui::PushButton>("PushButton1");
}

void AvvisoLabel::Canvas1_Paint(gui::Canvas&, gui::Graphics& g) {
  DrawCautionIcon(g);
}

void AvvisoLabel::PushButton1_Action(gui::PushButton&) {
  Close();
}

WarningSheet& AvvisoLabel() {
  return gui::Instance<WarningSheet>();
}

}  // namespace keyboard
