// The toolbar row: Cut, Copy, Select all, Paste, Pref and its triangle.
#include "keyboard/Finestra1.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/services.h"
#include "keyboard/typing/typing.h"
#include "platform/text.h"

namespace keyboard {

namespace {

// The edit buttons post Command with the key of a Tasto element (C, A, V, X on a US layout).
// Latches are neither read nor changed: a latched Shift joins the shortcut and stays latched.
constexpr int kCopy = 41;
constexpr int kSelectAll = 26;
constexpr int kPaste = 42;
constexpr int kCut = 40;

void PostShortcut(KeyboardWindow& w, int key) {
  w.t.emplace(Services().key_poster);
  w.t->Keycode = typing::CodeOf(w.TastoCom1);
  w.t->PressRaw(true);
  w.t->Keycode = typing::CodeOf(w.Tasto(key));
  w.t->Press();
  w.t->Keycode = typing::CodeOf(w.TastoCom1);
  w.t->PressRaw(false);
  w.Suona();
}

}  // namespace

void Finestra1::tastoCopia_MouseExit(gui::BevelButton& b) {
  typing::Highlight(*this, b, false);
}
void Finestra1::tastoCopia_MouseEnter(gui::BevelButton& b) {
  typing::Highlight(*this, b, true);
}
void Finestra1::tastoCopia_Action(gui::BevelButton&) {
  PostShortcut(*this, kCopy);
}
void Finestra1::tastoSelTutto_MouseExit(gui::BevelButton& b) {
  typing::Highlight(*this, b, false);
}
void Finestra1::tastoSelTutto_MouseEnter(gui::BevelButton& b) {
  typing::Highlight(*this, b, true);
}
void Finestra1::tastoSelTutto_Action(gui::BevelButton&) {
  PostShortcut(*this, kSelectAll);
}
void Finestra1::tastoIncolla_MouseExit(gui::BevelButton& b) {
  typing::Highlight(*this, b, false);
}
void Finestra1::tastoIncolla_MouseEnter(gui::BevelButton& b) {
  typing::Highlight(*this, b, true);
}
void Finestra1::tastoIncolla_Action(gui::BevelButton&) {
  PostShortcut(*this, kPaste);
}
void Finestra1::tastoTaglia_MouseExit(gui::BevelButton& b) {
  typing::Highlight(*this, b, false);
}
void Finestra1::tastoTaglia_MouseEnter(gui::BevelButton& b) {
  typing::Highlight(*this, b, true);
}
void Finestra1::tastoTaglia_Action(gui::BevelButton&) {
  PostShortcut(*this, kCut);
}
void Finestra1::TastoPREF_MouseExit(bottone& b) {
  typing::Highlight(*this, b, false);
}
void Finestra1::TastoPREF_MouseEnter(bottone& b) {
  typing::Highlight(*this, b, true);
}

// The keyboard at its configured level while the preferences are open (which stop the fades).
void Finestra1::TastoPREF_Action(bottone&) {
  Suona();
  if (platform::isOn(TrasparenzaAttiva)) {
    SetTransparency(LivelloTrasparenza);
    NTrasparenza = LivelloTrasparenza;
  }
  Preferenze().Show();
}

void Finestra1::FrecciaToolbar_Action(gui::DisclosureTriangle& sender) {
  ToolbarAttiva = sender.Value() ? "acceso" : "spento";
  Suona();
  if (!sender.Value()) CancToolBar();
  RidimensionaTastiera();
}

}  // namespace keyboard
