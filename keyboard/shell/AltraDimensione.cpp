// The other-size dialog: design, its four controls and its two buttons.
#include "keyboard/shell/AltraDimensione.h"

#include <algorithm>

#include "gui/application.h"
#include "keyboard/Finestra1.h"
#include "keyboard/shell/Menu.h"
#include "platform/text.h"

namespace keyboard {
namespace {

constexpr const char* kFontSizeCaption = "Font size:";
// StaticText alignment as the design gives it: 0 left, 1 centred, 2 right.
constexpr int kRight = 2;
// EditField alignment of the design: 1 left.
constexpr int kLeftAligned = 1;

gui::PushButton& Button(gui::Window& w, const char* name, int left, const char* caption,
                        bool is_default) {
  auto& b = w.New<gui::PushButton>(name);
  b.SetBounds(left, 74, 69, 20);
  b.SetCaption(caption);
  b.SetDefault(is_default);
  b.SetCancel(false);
  b.SetTextFont("System");
  b.SetTextSize(12);
  b.SetLockRight(true);
  b.SetLockBottom(true);
  return b;
}

}  // namespace

void AltraDimensione::Layout() {
  SetTitle("Other size");
  SetWidth(194);
  SetHeight(114);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetFrame(0);
  SetPlacement(2);
  SetCloseButton(true);
  SetResizeable(true);
  SetMaximizeButton(true);
  SetMinimizeButton(true);
  SetMenuBarVisible(true);
  SetFullScreen(false);
  SetHasBackColor(false);
  SetVisible(true);
}

void AltraDimensione::CreateControls() {
  _CreateControls0();
}

void AltraDimensione::_CreateControls0() {
  auto& caption = New<gui::StaticText>("StaticText1");
  caption.SetBounds(4, 22, 106, 33);
  caption.SetText(kFontSizeCaption);
  caption.SetTextAlign(kRight);
  caption.SetTextColor(gui::Color{0, 0, 0});
  caption.SetTextFont("System");
  caption.SetTextSize(12);
  StaticText1 = &caption;

  auto& field = New<gui::EditField>("EditFieldDimFont");
  field.SetBounds(117, 29, 45, 24);
  field.SetText("");
  field.SetBorder(true);
  field.SetMultiLine(false);
  field.SetStyled(false);
  field.SetReadOnly(false);
  field.SetPassword(false);
  field.SetAcceptTabs(false);
  field.SetScrollBarVertical(false);
  field.SetScrollBarHorizontal(false);
  field.SetTextFont("System");
  field.SetTextSize(12);
  field.SetTextColor(gui::Color{0, 0, 0});
  field.SetBackColor(gui::Color{255, 255, 255});
  field.SetAlignment(kLeftAligned);
  field.SetUseFocusRing(true);
  field.SetAcceptFocus(true);
  EditFieldDimFont = &field;

  PushButtonOK = &Button(*this, "PushButtonOK", 105, "OK", true);
  Bind(*PushButtonOK, "Action", &AltraDimensione::PushButtonOK_Action);
  PushButtonAnnulla = &Button(*this, "PushButtonAnnulla", 24, "Cancel", false);
  Bind(*PushButtonAnnulla, "Action", &AltraDimensione::PushButtonAnnulla_Action);
}

void AltraDimensione::PushButtonOK_Action(gui::PushButton&) {
  KeyboardWindow& k = Finestra1();
  const std::string text = EditFieldDimFont->Text();
  const int32_t number = platform::to_integer(platform::Val(text));
  if (StaticText1->Text() == kFontSizeCaption) {
    // An empty field, a size of no points and one larger than the notes are drawn at and saved
    // with leave the selection and the check marks alone.
    if (!text.empty() && number > 0 && number <= gui::kLargestTextSize) {
      k.CampoTesto->SetSelTextSize(number);
      for (gui::MenuItem* item : {&Dimensionepunti9(), &Dimensionepunti10(), &Dimensionepunti12(),
                                  &Dimensionepunti14(), &Dimensionepunti18(), &Dimensionepunti24()})
        item->SetChecked(false);
    }
  } else {
    // Code may size the window past its limits; a typed width must not (0, negative, huge).
    k.SetWidth(std::clamp(number, k.MinWidth(), std::max(k.MinWidth(), k.MaxWidth())));
  }
  Close();
}

void AltraDimensione::PushButtonAnnulla_Action(gui::PushButton&) {
  Close();
}

OtherSizeDialog& AltraDimensione() {
  return gui::Instance<OtherSizeDialog>();
}

}  // namespace keyboard
