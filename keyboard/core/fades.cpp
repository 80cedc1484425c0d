// Transparency fades driven by the pointer entering and leaving the keyboard window. Each fade
// counts 20 ticks of `r` first, then steps by 30 and hands the window the stepped value even past
// the bound; the tick after, it stops and holds the bound.
#include "keyboard/Finestra1.h"
#include "keyboard/preferences/Preferenze.h"
#include "platform/text.h"

namespace keyboard {

namespace {
constexpr int kDelayTicks = 20;
constexpr int kStep = 30;

// The preferences window being shown stops the pointer from starting fades.
bool PreferencesShown() {
  return Preferenze().Visible();
}
}  // namespace

void Finestra1::MouseEnter() {
  if (platform::isOn(TrasparenzaGraduale) && !PreferencesShown()) {
    r = 0;
    TimerTraspOFF->SetMode(0);
    TimerTraspON->SetMode(2);
  }
  if (platform::isOn(EffettoScomparsa)) TimerFin2ON->SetMode(0);
}

void Finestra1::MouseExit() {
  if (platform::isOn(TrasparenzaGraduale) && !PreferencesShown()) {
    r = 0;
    TimerTraspON->SetMode(0);
    TimerTraspOFF->SetMode(2);
  }
  if (platform::isOn(EffettoScomparsa)) {
    TimerFin2OFF->SetMode(0);
    TimerFin2ON->SetMode(2);
  }
}

void Finestra1::Resizing() {
  if (!platform::isOn(EffettoScomparsa)) return;
  r = 0;
  TimerTraspON->SetMode(0);
  TimerTraspOFF->SetMode(2);
}

void Finestra1::TimerTraspON_Action(gui::Timer&) {
  if (r < kDelayTicks) {
    ++r;
  } else if (NTrasparenza > 0) {
    NTrasparenza -= kStep;
    SetTransparency(NTrasparenza);
  } else {
    TimerTraspON->SetMode(0);
    NTrasparenza = 0;
  }
}

void Finestra1::TimerTraspOFF_Action(gui::Timer&) {
  if (r < kDelayTicks) {
    ++r;
  } else if (NTrasparenza < LivelloTrasparenza) {
    NTrasparenza += kStep;
    SetTransparency(NTrasparenza);
  } else {
    TimerTraspOFF->SetMode(0);
    NTrasparenza = LivelloTrasparenza;
  }
}

}  // namespace keyboard
