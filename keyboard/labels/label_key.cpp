// The label key of the toolbar row and its pop-up menu of text labels.
#include "keyboard/labels/label_key.h"

#include "keyboard/Finestra1.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/labels/label_store.h"
#include "keyboard/shell/app.h"
#include "platform/text.h"

namespace keyboard {
namespace {

constexpr const char* kOpenLabelsWindow = "Open Labels Window";

// A current group names a folder inside "Gruppi"; a name read back from the preferences file that
// is no plain file name (a path, say) counts as no current group.
bool HasCurrentGroup(const std::string& group) {
  return !group.empty() && !platform::same_text(group, "none") && IsSafeName(group);
}

// Adds a row for every listed item of `folder`; answers how many items were skipped.
int32_t AddRows(gui::BevelButton& button, const gui::FolderItem& folder) {
  int32_t skipped = 0;
  int n = folder.Count();
  for (int i = 1; i <= n; ++i) {
    auto item = folder.Item(i);
    if (item && Listed(*item)) {
      button.AddRow(item->Name());
    } else {
      ++skipped;
    }
  }
  return skipped;
}

}  // namespace

bool Finestra1::TastoLabel_MouseDown(bottone& key, int, int) {
  app& a = App();
  if (HasCurrentGroup(GruppoSel) && a.CartellaGruppi) {
    a.CartellaEtichette = a.CartellaGruppi->Child(GruppoSel);
    int n = a.CartellaEtichette->Count();
    key.DeleteAllRows();
    if (n >= 1) {
      FileInvisibili = AddRows(key, *a.CartellaEtichette);
      NumeroRigheLabelBevelButton = n - FileInvisibili;
      key.AddSeparator();
      int m = a.CartellaGruppi->Count();
      FileInvisibili = AddRows(key, *a.CartellaGruppi);
      NumeroRigheGruppiBevelButton = m - FileInvisibili;
      NumeroRigheTotaleBevelButton = NumeroRigheGruppiBevelButton + NumeroRigheLabelBevelButton;
    } else {
      key.AddRow(kOpenLabelsWindow);
      NumeroRigheLabelBevelButton = 0;
    }
  } else {
    key.DeleteAllRows();
    key.AddRow(kOpenLabelsWindow);
    NumeroRigheLabelBevelButton = 0;
  }
  return false;
}

LabelKeyChoice LabelKeyChoiceFor(const KeyboardWindow& w, int v) {
  const int32_t labels = w.NumeroRigheLabelBevelButton;
  // The single-row menu. A full menu whose group folder holds no listed label also has no label
  // rows; its group rows still choose their group.
  bool single_row = labels == 0 && (w.TastoLabel == nullptr || w.TastoLabel->RowCount() <= 1);
  if (single_row)
    return v == 0 ? LabelKeyChoice{LabelKeyChoice::OpenManager, ""} : LabelKeyChoice{};
  if (v > labels && v <= w.NumeroRigheTotaleBevelButton) {
    return {LabelKeyChoice::ChooseGroup, w.TastoLabel ? w.TastoLabel->List(v) : ""};
  }
  if (v >= 0 && v < labels) {
    const auto& folder = App().CartellaEtichette;
    return {LabelKeyChoice::TypeLabel, folder ? ReadLabelText(*folder, v) : ""};
  }
  return {};
}

void Finestra1::TastoLabel_Action(bottone& key) {
  LabelKeyChoice choice = LabelKeyChoiceFor(*this, key.MenuValue());
  switch (choice.kind) {
    case LabelKeyChoice::Nothing:
      break;
    case LabelKeyChoice::OpenManager:
      FinestraLabel().Show();
      break;
    case LabelKeyChoice::ChooseGroup:
      GruppoSel = choice.text;
      break;
    case LabelKeyChoice::TypeLabel:
      // The label's plain characters, by clipboard and Command-V, then the click.
      IncollaLabel(choice.text);
      Suona();
      break;
  }
}

void Finestra1::TastoLabel_MouseEnter(bottone& key) {
  if (platform::isOn(EvidenziaTasto)) key.SetValue(true);
}

void Finestra1::TastoLabel_MouseExit(bottone& key) {
  if (platform::isOn(EvidenziaTasto)) key.SetValue(false);
}

}  // namespace keyboard
