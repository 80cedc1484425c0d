// The warning sheet of the label windows.
#include "keyboard/labels/AvvisoLabel.h"

#include "gui/application.h"
#include "keyboard/labels/label_controls.h"
#include "keyboard/labels/sheets.h"

namespace keyboard {
namespace {

// clang-format off
constexpr ControlRow kControls[] = {
    // class           name           index     left top wide high  caption  design             events
    {Kind::Canvas,     "Canvas1",     kNoIndex,  20, 13,  46, 46,  "",      Shared,            Events::Paints},
    {Kind::StaticText, "StaticText1", kNoIndex,  62, 14, 371, 34,  "",      Centred | Heading, Events::None},
    {Kind::PushButton, "PushButton1", kNoIndex, 360, 64,  69, 20,  "OK",    Shared,            Events::ActionOnly},
};
// Ties the paint event of Canvas1 and the click of PushButton1 to their methods. The message line
// has no row here because kControls gives it no events.
constexpr LabelHandler<WarningSheet> kHandlers[] = {
    LABEL_HANDLER(WarningSheet, Canvas1, Paint),
    LABEL_HANDLER(WarningSheet, PushButton1, Action),
};
// clang-format on

}  // namespace

// The size leaves a 20-pixel margin around OK: the button ends at 360 + 69 = 429 of 449 across and
// at 64 + 20 = 84 of 104 down.
void AvvisoLabel::Layout() {
  SheetDesign(*this, "", 449, 104);
  SetHasBackColor(true);
  SetBackColor(gui::Color{255, 255, 255});
}

void AvvisoLabel::CreateControls() {
  // Must come before the lookups below, which find the controls by the names in kControls.
  CreateLabelControls<WarningSheet>(*this, kControls, kHandlers);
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
