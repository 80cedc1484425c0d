#pragma once
#include "gui/canvas.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "gui/window.h"

namespace keyboard {

// The label manager's warning sheet: the caution icon, one message line and OK. It keeps no state;
// the caller fills the message line. Closing it destroys it.
class AvvisoLabel : public gui::Window {
 public:
  gui::Canvas* Canvas1 = nullptr;
  gui::StaticText* StaticText1 = nullptr;
  gui::PushButton* PushButton1 = nullptr;

  void Canvas1_Paint(gui::Canvas& sender, gui::Graphics& g);
  void PushButton1_Action(gui::PushButton& sender);

 protected:
  void Layout() override;
  void CreateControls() override;
};

using WarningSheet = AvvisoLabel;

// The one warning sheet, created (hidden) when none exists.
WarningSheet& AvvisoLabel();

}  // namespace keyboard
