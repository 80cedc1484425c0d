#pragma once
#include "gui/image_well.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "gui/window.h"

namespace keyboard {

// The About window: the product icon, name, version, contact lines and a Close button. Designed
// invisible; the About command shows it, Close destroys it and brings the keyboard back.
class Info : public gui::Window {
 public:
  gui::StaticText* StaticText2 = nullptr;
  gui::StaticText* StaticText3 = nullptr;
  gui::ImageWell* ImageWell1 = nullptr;
  gui::StaticText* StaticText1 = nullptr;
  gui::StaticText* StaticText4 = nullptr;
  gui::StaticText* StaticText5 = nullptr;
  gui::StaticText* StaticText6 = nullptr;
  gui::PushButton* PushButton1 = nullptr;

  void _CreateControls0();
  // Close: the About window goes away and the keyboard window comes to the front.
  void PushButton1_Action(gui::PushButton& sender);

 protected:
  void Layout() override;
  void CreateControls() override;
};

using AboutWindow = Info;

// The one About window, created hidden when none exists.
AboutWindow& Info();

}  // namespace keyboard
