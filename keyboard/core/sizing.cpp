// Keyboard sizing and key visibility for each look.
#include "keyboard/Finestra1.h"
#include "keyboard/core/look.h"
#include "keyboard/shell/Menu.h"
#include "platform/text.h"

namespace keyboard {

bool ExtendedLookChecked() {
  return AspettoTastieraestesa().Checked();
}

bool ReducedLookChecked() {
  return AspettoTastieraridotta().Checked();
}

const LookGeometry* CheckedLook() {
  for (const LookGeometry* look : kLooks) {
    if (look->item().Checked()) return look;
  }
  return nullptr;
}

int32_t LookColumns() {
  const LookGeometry* look = CheckedLook();
  return look ? look->columns : 0;
}

int32_t NarrowestWidth(const LookGeometry& look) {
  return look.min_width - look.min_width % look.columns;
}

int32_t NarrowestLookWidth() {
  const LookGeometry* look = CheckedLook();
  return look ? NarrowestWidth(*look) : 0;
}

void ApplyLookMinimum(KeyboardWindow& w, const LookGeometry& look) {
  w.SetMinWidth(look.min_width);
  w.SetMinHeight(look.min_height);
  if (w.Width() < NarrowestWidth(look)) w.SetWidth(look.min_width);
}

namespace {

// The grid unit: the width divided in whole numbers by the look's columns; 0 with no look.
int32_t GridUnit(int32_t width, int32_t columns) {
  return columns == 0 ? 0 : width / columns;
}

void HideControl(gui::RectControl* control) {
  if (control) control->SetVisible(false);
}

// The numeric keypad, in the order it is hidden.
void HideKeypad(KeyboardWindow& w) {
  for (int i = 49; i <= 63; ++i) HideControl(w.Tasto(i));
  HideControl(w.Tasto(0));
  HideControl(w.Tasto(76));
  HideControl(w.TastoEnt);
}

}  // namespace

void Finestra1::Resized() {
  if (!FinestraMINI) RidimensionaTastiera();
}

void PlaceOnGrid(gui::BevelButton& button, int32_t u, bool toolbar, double width, double height,
                 int32_t left, int32_t top) {
  button.SetVisible(true);
  button.SetLeft(left);
  button.SetTop(toolbar ? top + 2 * u : top);
  button.SetWidth(platform::to_integer(u * width));
  button.SetHeight(platform::to_integer(u * height));
  button.SetTextSize(u);
}

void Finestra1::DTasto(gui::BevelButton& tasto, double larghezza, double altezza, int32_t left,
                       int32_t top) {
  PlaceOnGrid(tasto, GridUnit(Width(), LookColumns()), platform::isOn(ToolbarAttiva), larghezza,
              altezza, left, top);
}

void Finestra1::RidimensionaTastiera() {
  const int32_t columns = LookColumns();
  // With no look there is no grid: the pitch, the size and the keys stay as they are (a window 16
  // pixels high would hide every key).
  if (columns == 0) return;
  Ltasto = 2 * GridUnit(Width(), columns);
  if (platform::isOn(ToolbarAttiva)) {
    SetHeight(platform::to_integer(7 * Ltasto + 16));
    SetMinHeight(145);
  } else {
    SetHeight(platform::to_integer(6 * Ltasto + 16));
    SetMinHeight(136);
  }
  if (static_cast<double>(Width()) == (Ltasto / 2) * columns) {
    DisegnaTasti();
  } else {
    // The Resized event of the snapped width places the keys.
    SetWidth(Width() - Width() % columns);
  }
}

void Finestra1::CancTastierino() {
  HideKeypad(*this);
}

void Finestra1::FaiTastieraRidotta() {
  for (int i : {67, 66, 65, 64, 91, 92, 82, 83, 84}) HideControl(Tasto(i));
  HideKeypad(*this);
  HideControl(TastoCom2);
  HideControl(TastoOpt2);
}

void Finestra1::CancAppunti() {
  HideControl(CampoTesto);
  HideControl(tastoLeggi);
}

void Finestra1::CancToolBar() {
  HideControl(TastoLabel);
  HideControl(tastoTaglia);
  HideControl(tastoCopia);
  HideControl(tastoSelTutto);
  HideControl(tastoIncolla);
  HideControl(TastoPREF);
  HideControl(Separator1);
}

}  // namespace keyboard
