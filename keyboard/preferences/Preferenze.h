#pragma once
#include <cstdint>

#include "gui/check_box.h"
#include "gui/push_button.h"
#include "gui/slider.h"
#include "gui/static_text.h"
#include "gui/tab_panel.h"
#include "gui/window.h"

namespace keyboard {

struct ControlRow;

// The preferences window, where the user changes the keyboard's settings: key click, hover-click,
// key repeat, highlighting and speech on the page "General"; transparency and the self-minimising
// keyboard on the page "Keyboard appearance". Designed invisible: made by its accessor, filled from
// the keyboard window's settings as it opens, and destroyed by OK or Cancel (the next call of the
// accessor makes a new one). The 83 controls are reached by name; the ones its handlers use are
// kept below.
class Preferenze : public gui::Window {
 public:
  // Set by the volume slider's first change; until then a change plays no click.
  bool primavolta = false;
  // The keyboard's transparency level when the window was filled; Cancel puts it back.
  int32_t LivelloTraIniziale = 0;

  gui::TabPanel* TabPanel1 = nullptr;
  gui::PushButton* PushButton1 = nullptr;   // OK
  gui::PushButton* PushButton2 = nullptr;   // Cancel
  gui::CheckBox* CheckBox1 = nullptr;       // key click
  gui::CheckBox* CheckBox2 = nullptr;       // highlight the key under the pointer
  gui::CheckBox* CheckBox3 = nullptr;       // speak keys
  gui::CheckBox* CheckBox5 = nullptr;       // opaque while the pointer is above
  gui::CheckBox* CheckBox6 = nullptr;       // keyboard transparent
  gui::CheckBox* CheckBox7 = nullptr;       // self-minimising keyboard
  gui::CheckBox* CheckBox8 = nullptr;       // minimized keyboard keeps its own place
  gui::CheckBox* CheckBox9 = nullptr;       // hover-click
  gui::CheckBox* CheckBox10 = nullptr;      // minimized keyboard transparent
  gui::CheckBox* CheckBox11 = nullptr;      // key repeat
  gui::Slider* Slider1 = nullptr;           // key-click volume
  gui::Slider* Slider4 = nullptr;           // keyboard transparency level
  gui::Slider* Slider5 = nullptr;           // self-minimising delay
  gui::Slider* Slider6 = nullptr;           // hover-click delay
  gui::Slider* Slider7 = nullptr;           // minimized keyboard transparency level
  gui::Slider* Slider8 = nullptr;           // key-repeat delay
  gui::Slider* Slider9 = nullptr;           // key-repeat period
  gui::StaticText* StaticText1 = nullptr;   // "Volume:"
  gui::StaticText* StaticText13 = nullptr;  // "Level:" of Slider4
  gui::StaticText* StaticText18 = nullptr;  // "Delay:" of Slider5
  gui::StaticText* StaticText27 = nullptr;  // "Delay:" of Slider6
  gui::StaticText* StaticText30 = nullptr;  // "Level:" of Slider7
  gui::StaticText* StaticText33 = nullptr;  // "Delay:" of Slider8
  gui::StaticText* StaticText34 = nullptr;  // "Speed:" of Slider9

  void _CreateControls0();

  // ---- filling from the settings (preferences/filling.cpp)
  void Slider4_Open(gui::Slider& sender);
  void Slider5_Open(gui::Slider& sender);
  void Slider7_Open(gui::Slider& sender);
  void Open() override;

  // ---- OK and Cancel (preferences/ok_cancel.cpp)
  void PushButton1_Action(gui::PushButton& sender);
  void PushButton2_Action(gui::PushButton& sender);

  // ---- live check boxes and sliders (preferences/live_controls.cpp)
  void CheckBox1_Action(gui::CheckBox& sender);
  void CheckBox6_Action(gui::CheckBox& sender);
  void CheckBox7_Action(gui::CheckBox& sender);
  void CheckBox9_Action(gui::CheckBox& sender);
  void CheckBox10_Action(gui::CheckBox& sender);
  void CheckBox11_Action(gui::CheckBox& sender);
  void Slider1_ValueChanged(gui::Slider& sender);
  void Slider4_ValueChanged(gui::Slider& sender);
  void Slider7_ValueChanged(gui::Slider& sender);

 protected:
  void Layout() override;
  void CreateControls() override;

 private:
  void BindRow(const ControlRow& row, gui::Control& control);
  void KeepControls();
};

using PreferencesWindow = Preferenze;

// The one preferences window, created hidden (and filled) when none exists.
PreferencesWindow& Preferenze();

}  // namespace keyboard
