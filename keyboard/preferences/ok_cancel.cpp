// OK writes every control back into the keyboard window's settings and timers, closes the window
// and shows the keyboard as the self-minimising options say; Cancel undoes the transparency
// preview and closes.
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"
#include "platform/text.h"

namespace keyboard {
namespace {

std::string OnOff(const gui::CheckBox& box) {
  return box.Value() ? "acceso" : "spento";
}

// Starts the keyboard's fade towards its transparency level.
void RestartFade(KeyboardWindow& k) {
  k.r = 0;
  k.TimerTraspON->SetMode(0);
  k.TimerTraspOFF->SetMode(2);
}

}  // namespace

void Preferenze::PushButton1_Action(gui::PushButton&) {
  KeyboardWindow& k = Finestra1();
  k.SuonoTasto = OnOff(*CheckBox1);
  k.volumeclick = Slider1->Value();
  k.Parla = OnOff(*CheckBox3);
  // The long-press menu goes off with every OK.
  k.TimerMenu1->SetMode(0);
  k.TimerMenu2->SetMode(0);
  k.MenuContestualiAttivi = "spento";
  k.EvidenziaTasto = OnOff(*CheckBox2);
  k.TrasparenzaAttiva = OnOff(*CheckBox6);
  k.TrasparenzaFinRidotte = OnOff(*CheckBox10);
  k.TrasparenzaGraduale = OnOff(*CheckBox5);
  if (CheckBox5->Value()) k.NTrasparenza = Slider4->Value();
  k.EffettoScomparsa = OnOff(*CheckBox7);
  k.Fin2Libera = OnOff(*CheckBox8);
  k.AutoClick = OnOff(*CheckBox9);
  // Switched off, a feature keeps its timers' periods.
  if (CheckBox9->Value()) {
    k.TimerAutoClick->SetPeriod(Slider6->Value());
    k.TimerAutoClickTastiSpeciali->SetPeriod(Slider6->Value());
    k.TimerAutoClickTastiModificatori->SetPeriod(Slider6->Value());
  }
  k.MultiClick = OnOff(*CheckBox11);
  if (CheckBox11->Value()) {
    k.TimerRitardoInizioMultiClick->SetPeriod(Slider8->Value());
    k.TimerMultiClick->SetPeriod(Slider9->Value());
  }
  k.TempoFinestraScomparsa = Slider5->Value();
  k.LivelloTrasparenza = Slider4->Value();
  k.LivelloTrasparenzaFinRidotte = Slider7->Value();

  // The window is gone for everyone else from here; this object lives until the handler returns,
  // and the rest reads only the keyboard's settings.
  Close();

  MiniWindow& mini = Finestra2();
  const bool self_minimising = platform::isOn(k.EffettoScomparsa);
  if (!platform::isNotOff(k.Fin2Libera)) {
    if (self_minimising) {
      k.Hide();
      mini.SetTop(k.Top());
      mini.SetLeft(k.Left());
      mini.Show();
    } else {
      k.Show();
      mini.Hide();
    }
  } else {
    k.Hide();
    mini.Show();
    if (self_minimising) RestartFade(k);
  }
}

void Preferenze::PushButton2_Action(gui::PushButton&) {
  KeyboardWindow& k = Finestra1();
  // The stored setting decides, not the box: only OK stores the box.
  k.SetTransparency(platform::isOn(k.TrasparenzaAttiva) ? LivelloTraIniziale : 0);
  if (platform::isOn(k.EffettoScomparsa) && k.Visible()) RestartFade(k);
  k.LivelloTrasparenza = LivelloTraIniziale;
  k.NTrasparenza = LivelloTraIniziale;
  Close();
}

}  // namespace keyboard
