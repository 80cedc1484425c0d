// Filling the preferences window from the keyboard window's settings as the window opens. Values
// are set as they stand; setting a check box or a slider runs its handler when the value changes,
// and the filling relies on that (live_controls.cpp).
#include "keyboard/Finestra1.h"
#include "keyboard/preferences/Preferenze.h"
#include "platform/text.h"

namespace keyboard {

using platform::isOn;

void Preferenze::Slider4_Open(gui::Slider&) {
  Slider4->SetValue(Finestra1().LivelloTrasparenza);
}

void Preferenze::Slider5_Open(gui::Slider&) {
  // Below the slider's minimum (no settings loaded gives 0) the slider keeps its minimum.
  Slider5->SetValue(Finestra1().TempoFinestraScomparsa);
}

void Preferenze::Slider7_Open(gui::Slider&) {
  Slider7->SetValue(Finestra1().LivelloTrasparenzaFinRidotte);
}

void Preferenze::Open() {
  KeyboardWindow& k = Finestra1();

  // A volume of 0 would make the click silent: it becomes 50, and the slider stays at its design.
  if (k.volumeclick != 0) {
    Slider1->SetValue(k.volumeclick);
  } else {
    k.volumeclick = 50;
  }
  if (isOn(k.SuonoTasto)) {
    CheckBox1->SetValue(true);
    Slider1->SetEnabled(true);
    StaticText1->SetEnabled(true);
  }
  CheckBox2->SetValue(isOn(k.EvidenziaTasto));
  if (isOn(k.Parla)) CheckBox3->SetValue(true);

  LivelloTraIniziale = k.LivelloTrasparenza;
  if (isOn(k.TrasparenzaAttiva)) {
    CheckBox6->SetValue(true);
    Slider4->SetEnabled(true);
    StaticText13->SetEnabled(true);
    k.NTrasparenza = Slider4->Value();
    CheckBox5->SetValue(isOn(k.TrasparenzaGraduale));
  } else {
    // Its handler disables the level and the opaque-when-above box and makes the keyboard opaque.
    CheckBox6->SetValue(false);
  }

  if (isOn(k.TrasparenzaFinRidotte)) {
    CheckBox10->SetValue(true);
    Slider7->SetEnabled(true);
    StaticText30->SetEnabled(true);
  }
  if (isOn(k.EffettoScomparsa)) CheckBox7->SetValue(true);
  if (isOn(k.Fin2Libera)) CheckBox8->SetValue(true);

  CheckBox9->SetValue(isOn(k.AutoClick));
  Slider6->SetValue(k.TimerAutoClick->Period());

  CheckBox11->SetValue(isOn(k.MultiClick));
  Slider8->SetValue(k.TimerRitardoInizioMultiClick->Period());
  Slider9->SetValue(k.TimerMultiClick->Period());
}

}  // namespace keyboard
