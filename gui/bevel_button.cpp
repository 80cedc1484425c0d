/*
 * Turns presses and clicks into Action: with a menu, Pressed pops up the rows through the backend
 * and raises it for a chosen row; otherwise Clicked raises it.
 */
#include "gui/bevel_button.h"

#include "gui/application.h"

namespace gui {

std::string MnemonicDisplay(const std::string& caption) {
  // "&Save && Quit" comes out as "Save & Quit".
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // "&&" shows one "&"; a lone "&" is the mnemonic marker and is not shown.
      if (i + 1 < caption.size() && caption[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

void BevelButton::SetValue(bool v) {
  if (v == value_) return;
  value_ = v;
  Changed();
}

void BevelButton::AddRow(const std::string& text) {
  rows_.push_back({text, false});
}
void BevelButton::AddSeparator() {
  rows_.push_back({"-", true});
}
void BevelButton::DeleteAllRows() {
  rows_.clear();
}

std::string BevelButton::List(int row) const {
  if (row < 0 || row >= RowCount()) return "";
  return rows_[row].text;
}

bool BevelButton::IsSeparator(int row) const {
  return row >= 0 && row < RowCount() && rows_[row].separator;
}

bool BevelButton::Pressed(int, int) {
  if (HasMenu() == 0) return false;
  // The pop-up takes the press: a chosen row is the button's action.
  auto* app = Application::Current();
  if (!app) return true;
  int row = app->Platform().PopUp(*this);
  // Drops -1 for a dismissed menu, and separators. The row is stored before Action, so the handler
  // reads the new MenuValue.
  if (row >= 0 && row < RowCount() && !rows_[row].separator) {
    menu_value_ = row;
    Raise("Action");
  }
  return true;
}

void BevelButton::Clicked(int, int) {
  // Toggled first, so an Action handler sees the new Value.
  if (ButtonType() == 1) SetValue(!value_);
  Raise("Action");
}

}  // namespace gui
