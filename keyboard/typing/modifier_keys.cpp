// The nine latching modifier keys: one toggle, hover and dwell routine read from the modifier
// table (typing.h); each handler only names its modifier.
#include "keyboard/typing/typing.h"
#include "platform/text.h"

namespace keyboard {

using typing::kCapsLock;
using typing::kCommand;
using typing::kControl;
using typing::kOption;
using typing::kShift;
using typing::Modifier;

namespace {

void Enter(KeyboardWindow& w, const Modifier& m, bottone& button) {
  typing::Highlight(w, button, true);
  if (platform::isOn(w.AutoClick)) {
    // Stored before the timer starts, so a tick toggles this modifier and not the one hovered
    // earlier.
    w.KeycodeTastoModificatore = m.dwell_code;
    w.TimerAutoClickTastiModificatori->SetMode(2);
  }
}

void Exit(KeyboardWindow& w, bottone& button) {
  typing::Highlight(w, button, false);
  // Stopped without asking AutoClick, so a dwell begun before that option went off still ends when
  // the pointer leaves.
  w.TimerAutoClickTastiModificatori->SetMode(0);
}

}  // namespace

void Finestra1::TastoLock_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoLock_MouseEnter(bottone& b) {
  Enter(*this, kCapsLock, b);
}
// Caps Lock has no twin button to set. Its latch adds 1024 to the mask and outlasts typed
// characters, since Scrivi skips it when releasing the others.
void Finestra1::TastoLock_Action(bottone& b) {
  typing::ToggleFromButton(*this, kCapsLock, b);
}

void Finestra1::TastoShift1_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoShift1_MouseEnter(bottone& b) {
  Enter(*this, kShift, b);
}
// With Shift released, a click posts key down, adds 512 to the mask and sets TastoShift2 to match;
// the next click, or the next character typed by Scrivi, posts key up and takes the 512 off.
void Finestra1::TastoShift1_Action(bottone& b) {
  typing::ToggleFromButton(*this, kShift, b);
}

void Finestra1::TastoShift2_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoShift2_MouseEnter(bottone& b) {
  Enter(*this, kShift, b);
}
// The code posted is TastoShift1's here too, so a latch set with one button can be released with
// the other.
void Finestra1::TastoShift2_Action(bottone& b) {
  typing::ToggleFromButton(*this, kShift, b);
}

void Finestra1::TastoContr1_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoContr1_MouseEnter(bottone& b) {
  Enter(*this, kControl, b);
}
void Finestra1::TastoContr1_Action(bottone& b) {
  typing::ToggleFromButton(*this, kControl, b);
}

void Finestra1::TastoContr2_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoContr2_MouseEnter(bottone& b) {
  Enter(*this, kControl, b);
}
void Finestra1::TastoContr2_Action(bottone& b) {
  typing::ToggleFromButton(*this, kControl, b);
}

void Finestra1::TastoOpt1_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoOpt1_MouseEnter(bottone& b) {
  Enter(*this, kOption, b);
}
void Finestra1::TastoOpt1_Action(bottone& b) {
  typing::ToggleFromButton(*this, kOption, b);
}

void Finestra1::TastoOpt2_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoOpt2_MouseEnter(bottone& b) {
  Enter(*this, kOption, b);
}
void Finestra1::TastoOpt2_Action(bottone& b) {
  typing::ToggleFromButton(*this, kOption, b);
}

void Finestra1::TastoCom1_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoCom1_MouseEnter(bottone& b) {
  Enter(*this, kCommand, b);
}
// Command's bit is 0, so its latch leaves the mask unchanged, and it asks for no new captions.
void Finestra1::TastoCom1_Action(bottone& b) {
  typing::ToggleFromButton(*this, kCommand, b);
}

void Finestra1::TastoCom2_MouseExit(bottone& b) {
  Exit(*this, b);
}
void Finestra1::TastoCom2_MouseEnter(bottone& b) {
  Enter(*this, kCommand, b);
}
void Finestra1::TastoCom2_Action(bottone& b) {
  typing::ToggleFromButton(*this, kCommand, b);
}

// Every tick toggles the modifier the pointer rests on: latched, released, latched ...
void Finestra1::TimerAutoClickTastiModificatori_Action(gui::Timer&) {
  // The stored text is compared with the table's dwell codes; on a match both buttons of the pair
  // are set, because no click has flipped either.
  ScriviTastiModificatori(KeycodeTastoModificatore);
}

}  // namespace keyboard
