// Self-minimising into the mini window and coming back. Unless the mini window has a place of its
// own (Fin2Libera "acceso"), the window being shown takes the place of the one being hidden.
#include <cmath>

#include "gui/application.h"
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"
#include "platform/text.h"

namespace keyboard {

namespace {

bool SharedPlace(const KeyboardWindow& w) {
  return w.Fin2Libera.empty() || platform::same_text(w.Fin2Libera, "spento");
}

// A countdown ends when r reaches the delay, or has passed it already (a delay lowered since):
// counting on from there would never end.
bool CountdownDone(const KeyboardWindow& w) {
  return w.r >= w.TempoFinestraScomparsa;
}

}  // namespace

void Finestra1::TastoMINI_Action(gui::BevelButton&) {
  Hide();
  MiniWindow& mini = keyboard::Finestra2();
  if (SharedPlace(*this)) {
    mini.SetTop(Top());
    mini.SetLeft(Left());
  } else {
    mini.SetTop(Fin2Top == 0 ? 50 : Fin2Top);
    mini.SetLeft(Fin2Left);
  }
  mini.Show();
  Suona();
}

// Paused while the preferences window is shown, and while any other dialog or sheet of the program
// waits for an answer: the keys are needed there too. Paused as well while a menu of the program is
// open (it opens over the keys or the mini window, and counts as part of it): the windows do not
// change under a menu the user is choosing from.
void Finestra1::TimerFin2ON_Action(gui::Timer&) {
  if (!platform::isOn(EffettoScomparsa) || Preferenze().Visible()) return;
  if (gui::Application::Current()->DialogUp() || gui::Application::Current()->MenuOpen()) return;
  if (!CountdownDone(*this)) {
    ++r;
    return;
  }
  MiniWindow& mini = keyboard::Finestra2();
  Hide();
  if (SharedPlace(*this)) {
    mini.SetLeft(Left());
    mini.SetTop(Top());
  }
  mini.Show();
  TimerFin2ON->SetMode(0);
}

void Finestra1::TimerFin2OFF_Action(gui::Timer&) {
  if (!platform::isOn(EffettoScomparsa) || gui::Application::Current()->MenuOpen()) return;
  if (!CountdownDone(*this)) {
    ++r;
    return;
  }
  MiniWindow& mini = keyboard::Finestra2();
  if (SharedPlace(*this)) {
    SetLeft(mini.Left());
    SetTop(mini.Top());
  }
  mini.Hide();
  Show();
  r = 0;
  TimerFin2OFF->SetMode(0);
  TimerFin2ON->SetMode(2);
}

// ---- the mini window's events (its state lives on the keyboard window)

void Finestra2::Moved() {
  KeyboardWindow& w = Finestra1();
  w.Fin2Top = Top();
  w.Fin2Left = Left();
}

void Finestra2::Resized() {
  if (StaticText1) {
    const double fifth = Width() / 5.0;
    StaticText1->SetTextSize(Height() - 2 < fifth ? Height() - 2 : std::floor(fifth));
  }
  KeyboardWindow& w = Finestra1();
  w.Fin2Width = Width();
  w.Fin2Height = Height();
}

bool Finestra2::MouseDown(int, int) {
  KeyboardWindow& w = Finestra1();
  w.Suona();
  const bool minimising = platform::isOn(w.EffettoScomparsa);
  if (minimising) w.r = 0;
  if (SharedPlace(w)) {
    w.SetLeft(Left());
    w.SetTop(Top());
  }
  Hide();
  w.Show();
  if (minimising) {
    w.TimerFin2OFF->SetMode(0);
    w.TimerFin2ON->SetMode(2);
  }
  return false;
}

void Finestra2::MouseEnter() {
  KeyboardWindow& w = Finestra1();
  if (platform::isOn(w.TrasparenzaGraduale) ||
      (platform::isOn(w.EffettoScomparsa) && !Preferenze().Visible())) {
    w.r = 0;
    w.TimerFin2OFF->SetMode(0);
    w.TimerFin2OFF->SetMode(2);
  }
}

void Finestra2::MouseExit() {
  Finestra1().TimerFin2OFF->SetMode(0);
}

}  // namespace keyboard
