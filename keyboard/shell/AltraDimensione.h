#pragma once
#include "gui/edit_field.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "gui/window.h"

namespace keyboard {

// The "Other size" dialog: one number, typed by the user. It serves both Other... commands; its
// caption line says which: "Font size:" sets the point size of the notes selection, anything else
// ("Keyboard width:") the keyboard window's width. Visible from its creation; OK, Cancel and the
// close box close it, and closing destroys it.
class AltraDimensione : public gui::Window {
 public:
  gui::StaticText* StaticText1 = nullptr;
  gui::EditField* EditFieldDimFont = nullptr;
  gui::PushButton* PushButtonOK = nullptr;
  gui::PushButton* PushButtonAnnulla = nullptr;

  void _CreateControls0();
  // Applies the number (to the notes selection or the keyboard's width), then closes.
  void PushButtonOK_Action(gui::PushButton& sender);
  // Closes; nothing is applied.
  void PushButtonAnnulla_Action(gui::PushButton& sender);

 protected:
  void Layout() override;
  void CreateControls() override;
};

using OtherSizeDialog = AltraDimensione;

// The one dialog, created (and shown) when none exists.
OtherSizeDialog& AltraDimensione();

}  // namespace keyboard
