// Character keys of the Tasto array: click, dwell and press-and-hold repeat.
#include "keyboard/typing/typing.h"
#include "platform/text.h"

namespace keyboard {

using typing::Highlight;

// With repeat on the press is taken over: nothing is typed until the release or the repeat.
bool Finestra1::Tasto_MouseDown(keyboard::Tasto& sender, int, int) {
  if (!platform::isOn(MultiClick)) return false;
  sender.SetValue(true);
  NumeroTasto = sender.Index();
  TimerRitardoInizioMultiClick->SetMode(1);
  return true;
}

bool Finestra1::Tasto_MouseUp(keyboard::Tasto& sender, int, int) {
  if (platform::isOn(MultiClick)) {
    sender.SetValue(false);
    // Released before repeating began: the key is typed once, wherever the release landed.
    if (TimerMultiClick->Mode() == 0) Scrivi(sender.Index());
    TimerRitardoInizioMultiClick->SetMode(0);
    TimerMultiClick->SetMode(0);
  }
  return false;
}

void Finestra1::Tasto_MouseExit(keyboard::Tasto& sender) {
  Highlight(*this, sender, false);
  TimerAutoClick->SetMode(0);
}

void Finestra1::Tasto_MouseEnter(keyboard::Tasto& sender) {
  Highlight(*this, sender, true);
  if (platform::isOn(AutoClick)) {
    NumeroTasto = sender.Index();
    TimerAutoClick->SetMode(2);
  }
}

void Finestra1::Tasto_Action(keyboard::Tasto& sender) {
  Scrivi(sender.Index());
}

void Finestra1::TimerAutoClick_Action(gui::Timer&) {
  Scrivi(NumeroTasto);
}

// A held special key draws itself pressed; otherwise the held key is a character key.
void Finestra1::TimerMultiClick_Action(gui::Timer&) {
  for (bottone* special : {TastoSpazio, TastoDel, TastoSU, TastoGIU, TastoDESTRA, TastoSINISTRA}) {
    if (special && special->Value()) {
      ScriviTastiSpeciali(TastoSpecialeKeycode);
      return;
    }
  }
  Scrivi(NumeroTasto);
}

void Finestra1::TimerRitardoInizioMultiClick_Action(gui::Timer&) {
  TimerMultiClick->SetMode(2);
}

}  // namespace keyboard
