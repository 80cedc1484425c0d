#pragma once
#include <array>
#include <cstdint>
#include <functional>

#include "keyboard/Finestra1.h"

// What the typing files share: the five modifiers as one table, the routines that read it, and the
// hover highlight every key button shows.
namespace keyboard::typing {

// One modifier: its latch, its bit in the mask, its buttons and whether the captions follow it.
struct Modifier {
  const char* dwell_code;           // the text the dwell timer and its MouseEnter use
  bool KeyboardWindow::*latch;      // ShiftPremuto ...
  int32_t bit;                      // in KeycodeTastiModificatori; 0 for Command
  bottone* KeyboardWindow::*left;   // whose keycode is posted
  bottone* KeyboardWindow::*right;  // the pair's other button; null for Caps Lock
  bool recaptions;                  // LayoutTastiera after a change
};

// In the order a dwell code is matched, which is also the order typing releases them in.
// clang-format off
inline constexpr std::array<Modifier, 5> kModifiers = {{
    {"38", &KeyboardWindow::ShiftPremuto,   512,  &KeyboardWindow::TastoShift1, &KeyboardWindow::TastoShift2, true},
    {"3A", &KeyboardWindow::OptionPremuto,  2048, &KeyboardWindow::TastoOpt1,   &KeyboardWindow::TastoOpt2,   true},
    {"3B", &KeyboardWindow::ControlPremuto, 4096, &KeyboardWindow::TastoContr1, &KeyboardWindow::TastoContr2, true},
    {"39", &KeyboardWindow::LockPremuto,    1024, &KeyboardWindow::TastoLock,   nullptr,                      true},
    {"37", &KeyboardWindow::CommandPremuto, 0,    &KeyboardWindow::TastoCom1,   &KeyboardWindow::TastoCom2,   false},
}};
// clang-format on
inline constexpr const Modifier& kShift = kModifiers[0];
inline constexpr const Modifier& kOption = kModifiers[1];
inline constexpr const Modifier& kControl = kModifiers[2];
inline constexpr const Modifier& kCapsLock = kModifiers[3];
inline constexpr const Modifier& kCommand = kModifiers[4];

// The key code a button carries, as a number ("" and anything not hexadecimal give 0).
int32_t CodeOf(const bottone* button);

// Re-captions the character keys for the present mask (LayoutTastiera) and tells the watcher.
void Recaption(KeyboardWindow& w);
// Tests watch the re-captionings that typing asks for; an empty function stops watching.
void WatchRecaptions(std::function<void()> watcher);

// The Action of a modifier button: toggles `m`. The click has flipped the button's own Value, so
// only its twin is set here.
void ToggleFromButton(KeyboardWindow& w, const Modifier& m, bottone& clicked);

// Speaking did not start: "Can't speak :-(" in a modal box, unless that box is up already.
void ShowSpeechFailure();

// The hover highlight of a key button: its Value follows the pointer while EvidenziaTasto is on.
void Highlight(KeyboardWindow& w, gui::BevelButton& button, bool over);

}  // namespace keyboard::typing
