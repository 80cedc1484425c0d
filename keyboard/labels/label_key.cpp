// The label key of the toolbar row and its pop-up menu of text labels.
#include "keyboard/labels/label_key.h"

#include "keyboard/Finestra1.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/labels/label_store.h"
#include "keyboard/shell/app.h"
#include "platform/file_name.h"
#include "platform/text.h"

namespace keyboard {
namespace {

constexpr const char* kOpenLabelsWindow = "Open Labels Window";

// A current group names a folder inside "Gruppi"; a name read back from the preferences file that
// is no plain file name (a path, say) counts as no current group.
bool HasCurrentGroup(const std::string& group) {
  return !group.empty() && !platform::same_text(group, "none") &&
         platform::is_safe_file_name(group);
}

// Adds a row for every listed one of a folder's `items`; answers how many were skipped.
int32_t AddRows(gui::BevelButton& button, const std::vector<gui::FolderItem>& items) {
  int32_t skipped = 0;
  for (const gui::FolderItem& item : items) {
    if (Listed(item)) {
      button.AddRow(item.Name());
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
    // Each folder is read once: its count and its rows come from the same listing.
    const std::vector<gui::FolderItem> labels = a.CartellaEtichette->Items();
    const auto n = static_cast<int32_t>(labels.size());
    key.DeleteAllRows();
    if (n >= 1) {
      FileInvisibili = AddRows(key, labels);
      NumeroRigheLabelBevelButton = n - FileInvisibili;
      key.AddSeparator();
      const std::vector<gui::FolderItem> groups = a.CartellaGruppi->Items();
      const auto m = static_cast<int32_t>(groups.size());
      FileInvisibili = AddRows(key, groups);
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
