// Special keys: Tab, Delete, Return, space, keypad Enter and the arrows. They type their key and
// click, and release no latch: a latched modifier applies to every special key until a character
// key is typed. Each handler only names its key's texts (hover-click and repeat).
#include "keyboard/services.h"
#include "keyboard/typing/typing.h"
#include "platform/text.h"

namespace keyboard {

namespace {

// Reads the code from the button itself, while dwell and repeat go through ScriviTastiSpeciali
// with the text their handler stored; the two sources have to agree for a key to type the same
// thing by each route.
void Type(KeyboardWindow& w, bottone& key) {
  w.t.emplace(Services().key_poster);
  w.t->Keycode = typing::CodeOf(&key);
  w.t->Press();
  w.Suona();
}

// `dwell` null: the key does not dwell-type (Tab).
void Enter(KeyboardWindow& w, bottone& key, const char* dwell) {
  typing::Highlight(w, key, true);
  if (dwell && platform::isOn(w.AutoClick)) {
    // One field serves hover and repeat, and it is set before the timer starts so that the first
    // tick finds this key's text.
    w.TastoSpecialeKeycode = dwell;
    w.TimerAutoClickTastiSpeciali->SetMode(2);
  }
}

void Exit(KeyboardWindow& w, bottone& key, bool dwells) {
  typing::Highlight(w, key, false);
  // Tab passes false because its Enter never starts this timer. For the others the stop does not
  // ask AutoClick, so a dwell begun before it was switched off still ends here.
  if (dwells) w.TimerAutoClickTastiSpeciali->SetMode(0);
}

// Held with repeat on: the key draws itself pressed, which is how the repeat tick tells it from a
// held character key.
bool Down(KeyboardWindow& w, bottone& key, const char* repeat) {
  if (!platform::isOn(w.MultiClick)) return false;
  key.SetValue(true);
  w.TastoSpecialeKeycode = repeat;
  // Mode 1 starts the delay before repeating; a release that comes while TimerMultiClick is still
  // at 0 counts as a single press.
  w.TimerRitardoInizioMultiClick->SetMode(1);
  return true;
}

bool Up(KeyboardWindow& w, bottone& key) {
  if (platform::isOn(w.MultiClick)) {
    key.SetValue(false);
    // The mode is read before both timers are stopped. Stopping first would make it 0 every time,
    // and a key that had been repeating would be typed once more on release.
    if (w.TimerMultiClick->Mode() == 0) w.ScriviTastiSpeciali(w.TastoSpecialeKeycode);
    w.TimerRitardoInizioMultiClick->SetMode(0);
    w.TimerMultiClick->SetMode(0);
  }
  return false;
}

}  // namespace

void Finestra1::TastoTab_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoTab_MouseEnter(bottone& b) {
  Enter(*this, b, nullptr);
}
void Finestra1::TastoTab_MouseExit(bottone& b) {
  Exit(*this, b, false);
}

void Finestra1::TastoDel_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoDel_MouseEnter(bottone& b) {
  // Hexadecimal text: "33" is key code 51, Delete on a Mac keyboard, not decimal 33.
  Enter(*this, b, "33");
}
void Finestra1::TastoDel_MouseExit(bottone& b) {
  Exit(*this, b, true);
}
bool Finestra1::TastoDel_MouseDown(bottone& b, int, int) {
  return Down(*this, b, "33");
}
bool Finestra1::TastoDel_MouseUp(bottone& b, int, int) {
  return Up(*this, b);
}

void Finestra1::TastoRet_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoRet_MouseEnter(bottone& b) {
  // Return dwell-types but has no press and release handlers here, so holding it does not arm the
  // repeat; keypad Enter is the same.
  Enter(*this, b, "24");
}
void Finestra1::TastoRet_MouseExit(bottone& b) {
  Exit(*this, b, true);
}

void Finestra1::TastoSpazio_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoSpazio_MouseEnter(bottone& b) {
  Enter(*this, b, "31");
}
void Finestra1::TastoSpazio_MouseExit(bottone& b) {
  Exit(*this, b, true);
}
bool Finestra1::TastoSpazio_MouseDown(bottone& b, int, int) {
  return Down(*this, b, "31");
}
bool Finestra1::TastoSpazio_MouseUp(bottone& b, int, int) {
  return Up(*this, b);
}

void Finestra1::TastoEnt_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoEnt_MouseEnter(bottone& b) {
  Enter(*this, b, "4C");
}
void Finestra1::TastoEnt_MouseExit(bottone& b) {
  Exit(*this, b, true);
}

void Finestra1::TastoSU_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoSU_MouseEnter(bottone& b) {
  Enter(*this, b, "7E");
}
void Finestra1::TastoSU_MouseExit(bottone& b) {
  Exit(*this, b, true);
}
bool Finestra1::TastoSU_MouseDown(bottone& b, int, int) {
  // The same number as the hover text "7E", 126 in decimal, so pressing a hovered key does not
  // change which key the shared field names.
  return Down(*this, b, "7e");
}
bool Finestra1::TastoSU_MouseUp(bottone& b, int, int) {
  return Up(*this, b);
}

void Finestra1::TastoGIU_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoGIU_MouseEnter(bottone& b) {
  Enter(*this, b, "7D");
}
void Finestra1::TastoGIU_MouseExit(bottone& b) {
  Exit(*this, b, true);
}
bool Finestra1::TastoGIU_MouseDown(bottone& b, int, int) {
  return Down(*this, b, "7d");
}
bool Finestra1::TastoGIU_MouseUp(bottone& b, int, int) {
  return Up(*this, b);
}

void Finestra1::TastoDESTRA_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoDESTRA_MouseEnter(bottone& b) {
  Enter(*this, b, "7C");
}
void Finestra1::TastoDESTRA_MouseExit(bottone& b) {
  Exit(*this, b, true);
}
bool Finestra1::TastoDESTRA_MouseDown(bottone& b, int, int) {
  return Down(*this, b, "7c");
}
bool Finestra1::TastoDESTRA_MouseUp(bottone& b, int, int) {
  return Up(*this, b);
}

void Finestra1::TastoSINISTRA_Action(bottone& b) {
  Type(*this, b);
}
void Finestra1::TastoSINISTRA_MouseEnter(bottone& b) {
  Enter(*this, b, "7B");
}
void Finestra1::TastoSINISTRA_MouseExit(bottone& b) {
  Exit(*this, b, true);
}
bool Finestra1::TastoSINISTRA_MouseDown(bottone& b, int, int) {
  return Down(*this, b, "7b");
}
bool Finestra1::TastoSINISTRA_MouseUp(bottone& b, int, int) {
  return Up(*this, b);
}

void Finestra1::TimerAutoClickTastiSpeciali_Action(gui::Timer&) {
  // Runs at each tick while the pointer rests on the key, posting from the stored text because no
  // button is at hand.
  ScriviTastiSpeciali(TastoSpecialeKeycode);
}

}  // namespace keyboard
