// Menu commands on the notes document: open, save, font, size and style.
#include <array>

#include "gui/dialogs.h"
#include "gui/pointer.h"
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/shell/AltraDimensione.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "platform/text.h"

namespace keyboard {
namespace {

// The keyboard comes back as the user had it: the mini window when it minimises itself.
void BringKeyboardBack() {
  KeyboardWindow& k = Finestra1();
  if (platform::isOn(k.EffettoScomparsa)) {
    Finestra2().Show();
  } else {
    k.Show();
  }
}

void HideKeyboard() {
  Finestra1().Hide();
  Finestra2().Hide();
}

struct PointSize {
  gui::MenuItem& (*item)();
  int points;
};

// clang-format off
constexpr std::array<PointSize, 6> kPointSizes = {{
    {&Dimensionepunti9,  9},
    {&Dimensionepunti10, 10},
    {&Dimensionepunti12, 12},
    {&Dimensionepunti14, 14},
    {&Dimensionepunti18, 18},
    {&Dimensionepunti24, 24},
}};
// clang-format on

void ChoosePointSize(int points) {
  gui::MenuItem* chosen = nullptr;
  for (const PointSize& p : kPointSizes) {
    if (p.points == points) chosen = &p.item();
  }
  if (chosen->Checked()) return;
  for (const PointSize& p : kPointSizes) p.item().SetChecked(p.points == points);
  Finestra1().CampoTesto->SetSelTextSize(points);
}

// One of Bold, Italic and Underline: its item, the other two, and the selection's flag.
struct StyleItem {
  gui::MenuItem& (*item)();
  gui::MenuItem& (*other1)();
  gui::MenuItem& (*other2)();
  void (gui::EditField::*apply)(bool);
};

void ToggleStyle(const StyleItem& s) {
  gui::MenuItem& item = s.item();
  bool others = s.other1().Checked() || s.other2().Checked();
  if (item.Checked() && others) {
    item.SetChecked(false);
  } else if (!item.Checked()) {
    item.SetChecked(true);
    StileNormale().SetChecked(false);
  }
  // The last style left on stays on: only Normal clears it.
  (Finestra1().CampoTesto->*s.apply)(item.Checked());
}

}  // namespace

bool app::_ArchivioApri_Action() {
  HideKeyboard();
  std::optional<gui::FolderItem> file = gui::GetOpenFolderItem("text");
  BringKeyboardBack();
  if (!file) return false;
  KeyboardWindow& k = Finestra1();
  // A file that cannot be read is not taken as the document: a later Save would write the
  // field's other text over it.
  if (!file->OpenStyledEditField(*k.CampoTesto)) {
    gui::Beep();
    return false;
  }
  k.SetTitle(file->Name());
  k.Documento = *file;
  k.TestoCambiato = false;
  return false;
}

bool app::_ArchivioRegistra_Action() {
  Finestra1().RegistraFile();
  return false;
}

bool app::_ArchivioRegistracome_Action() {
  Finestra1().Documento.reset();
  HideKeyboard();
  Finestra1().RegistraFile();
  BringKeyboardBack();
  return false;
}

bool app::_DimensioneAltra_Action() {
  OtherSizeDialog& dialog = AltraDimensione();
  dialog.Show();
  dialog.StaticText1->SetText("Font size:");
  return false;
}

bool app::_StileNormale_Action() {
  gui::EditField& field = *Finestra1().CampoTesto;
  StileNormale().SetChecked(true);
  StileGrassetto().SetChecked(false);
  field.SetSelBold(false);
  StileCorsivo().SetChecked(false);
  field.SetSelItalic(false);
  StileSottolineato().SetChecked(false);
  field.SetSelUnderline(false);
  return false;
}

bool app::_StileGrassetto_Action() {
  ToggleStyle({&StileGrassetto, &StileCorsivo, &StileSottolineato, &gui::EditField::SetSelBold});
  return false;
}

bool app::_StileSottolineato_Action() {
  ToggleStyle(
      {&StileSottolineato, &StileGrassetto, &StileCorsivo, &gui::EditField::SetSelUnderline});
  return false;
}

bool app::_StileCorsivo_Action() {
  ToggleStyle({&StileCorsivo, &StileGrassetto, &StileSottolineato, &gui::EditField::SetSelItalic});
  return false;
}

bool app::_FontNomeFont_Action(int index) {
  // The font list is read now and may have changed since the menu was filled: an index outside
  // it names no font.
  const int count = gui::System::FontCount();
  if (index < 0 || index >= count) return false;
  gui::MenuItem* chosen = FontNomeFont(index);
  if (chosen && chosen->Checked()) return false;
  for (int i = 0; i < count; ++i) {
    if (gui::MenuItem* item = FontNomeFont(i)) item->SetChecked(false);
  }
  if (chosen) chosen->SetChecked(true);
  Finestra1().CampoTesto->SetSelTextFont(gui::System::Font(index));
  return false;
}

bool app::_Dimensionepunti9_Action() {
  ChoosePointSize(9);
  return false;
}
bool app::_Dimensionepunti10_Action() {
  ChoosePointSize(10);
  return false;
}
bool app::_Dimensionepunti12_Action() {
  ChoosePointSize(12);
  return false;
}
bool app::_Dimensionepunti14_Action() {
  ChoosePointSize(14);
  return false;
}
bool app::_Dimensionepunti18_Action() {
  ChoosePointSize(18);
  return false;
}
bool app::_Dimensionepunti24_Action() {
  ChoosePointSize(24);
  return false;
}

}  // namespace keyboard
