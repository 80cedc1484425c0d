// The check boxes and sliders that act at once: each check box enables what belongs to it, and
// the volume and the two transparency levels are previewed.
#include <initializer_list>

#include "keyboard/Finestra1.h"
#include "keyboard/construction/resources.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"

namespace keyboard {
namespace {

void EnableAll(std::initializer_list<gui::RectControl*> controls, bool enabled) {
  for (gui::RectControl* c : controls) c->SetEnabled(enabled);
}

}  // namespace

void Preferenze::CheckBox1_Action(gui::CheckBox&) {
  EnableAll({Slider1, StaticText1}, CheckBox1->Value());
}

void Preferenze::CheckBox6_Action(gui::CheckBox&) {
  if (!CheckBox6->Value()) {
    EnableAll({Slider4, StaticText13}, false);
    CheckBox5->SetValue(false);
    CheckBox5->SetEnabled(false);
    Finestra1().SetTransparency(0);
  } else {
    // The opaque-when-above box comes back as it was left: unchecked after an uncheck.
    EnableAll({Slider4, StaticText13, CheckBox5}, true);
    Finestra1().SetTransparency(Slider4->Value());
  }
}

void Preferenze::CheckBox7_Action(gui::CheckBox&) {
  EnableAll({Slider5, StaticText18}, CheckBox7->Value());
}

void Preferenze::CheckBox9_Action(gui::CheckBox&) {
  EnableAll({Slider6, StaticText27}, CheckBox9->Value());
}

void Preferenze::CheckBox10_Action(gui::CheckBox&) {
  EnableAll({Slider7, StaticText30}, CheckBox10->Value());
  // Checking it applies no level yet: the next change of the slider does.
  if (!CheckBox10->Value()) Finestra2().SetTransparency(0);
}

void Preferenze::CheckBox11_Action(gui::CheckBox&) {
  EnableAll({Slider8, StaticText33, Slider9, StaticText34}, CheckBox11->Value());
}

void Preferenze::Slider1_ValueChanged(gui::Slider&) {
  // The first change comes from filling the window, not from the user: it stays silent.
  if (!primavolta) {
    primavolta = true;
    return;
  }
  // The keyboard's own click: it sets its volume again before every key click. Without the
  // sound there is nothing to preview.
  if (auto click = Click1()) {
    click->SetVolume(Slider1->Value());
    click->Play();
  }
}

void Preferenze::Slider4_ValueChanged(gui::Slider&) {
  KeyboardWindow& k = Finestra1();
  k.LivelloTrasparenza = Slider4->Value();
  if (CheckBox6->Value()) k.SetTransparency(Slider4->Value());
}

void Preferenze::Slider7_ValueChanged(gui::Slider&) {
  if (CheckBox10->Value()) Finestra2().SetTransparency(Slider7->Value());
}

}  // namespace keyboard
