// The label sheets: the sheet that writes a new or modified label, and the deletion question.
#include "keyboard/labels/label_sheets.h"

#include "gui/application.h"
#include "gui/dialogs.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/labels/label_controls.h"
#include "keyboard/labels/label_store.h"
#include "keyboard/labels/sheets.h"
#include "platform/file_name.h"

namespace keyboard {
namespace {

// clang-format off
constexpr ControlRow kLabelControls[] = {
    // class           name           index     left  top wide high  caption          design               events
    {Kind::StaticText, "StaticText1", kNoIndex, 195,   7, 100,  20, "Label's title",  Centred,             Events::None},
    {Kind::EditField,  "EditField1",  kNoIndex,  20,  33, 451,  22, "",               FormField | OneLine, Events::None},
    {Kind::StaticText, "StaticText2", kNoIndex, 195,  71, 100,  20, "Label's text",   Centred,             Events::None},
    {Kind::EditField,  "EditField2",  kNoIndex,  20, 103, 451, 203, "",               FormField,           Events::None},
    {Kind::PushButton, "PushButton2", kNoIndex, 321, 328,  69,  20, "Cancel",         Shared,              Events::ActionOnly},
    {Kind::PushButton, "PushButton1", kNoIndex, 402, 328,  69,  20, "OK",             Default,             Events::ActionOnly},
};

constexpr ControlRow kDeleteControls[] = {
    // class           name           index     left top wide high  caption                                        design             events
    {Kind::Canvas,     "Canvas1",     kNoIndex,  20, 13,  46, 46,  "",                                            Shared,            Events::Paints},
    {Kind::StaticText, "StaticText1", kNoIndex,  70, 15, 299, 39,  "Are you sure of wanting to delete a label?",  Centred | Heading, Events::None},
    {Kind::PushButton, "PushButton2", kNoIndex, 219, 66,  69, 20,  "Cancel",                                      Shared,            Events::ActionOnly},
    {Kind::PushButton, "PushButton1", kNoIndex, 300, 66,  69, 20,  "OK",                                          Shared,            Events::ActionOnly},
};
// clang-format on

}  // namespace

// ---- the label sheet

FinestraNuovaLabel::FinestraNuovaLabel() : NameSheet(kLabelControls, 491, 368) {}

void FinestraNuovaLabel::CreateControls() {
  NameSheet::CreateControls();
  StaticText2 = &Get<gui::StaticText>("StaticText2");
  EditField2 = &Get<gui::EditField>("EditField2");
}

void FinestraNuovaLabel::Open() {
  LabelManagerWindow& manager = FinestraLabel();
  if (manager.ModificaLabel) {
    shown_name_.Show(*EditField1, manager.ListBox1->Text());
    // The preview's characters, without their styles.
    EditField2->SetText(manager.EditField1->Text());
  }
}

void FinestraNuovaLabel::PushButton1_Action(gui::PushButton&) {
  const std::string title = shown_name_.In(*EditField1);
  if (title.empty() || EditField2->Text().empty()) {
    gui::Beep();
    return;
  }
  if (!platform::is_safe_file_name(title)) {
    Refuse(*this, Warning::UnsafeLabelTitle);
    return;
  }
  LabelManagerWindow& manager = FinestraLabel();
  auto folder = manager.CartellaGruppoSelezionato();
  if (!folder) {
    Refuse(*this, Warning::NoGroupSelected);
    return;
  }
  gui::FolderItem label = folder->Child(title);
  const std::string old_title = manager.ModificaLabel ? manager.ListBox1->Text() : title;
  // Whether the selected row still names the label on disk.
  bool row_on_disk = true;
  if (manager.ModificaLabel) {
    auto old = ItemNamed(*folder, old_title);
    switch (old ? RenameWithoutReplacing(*old, title) : RenameResult::Missing) {
      case RenameResult::Done:
        break;
      case RenameResult::Missing:  // gone meanwhile: the text goes under the new title
        row_on_disk = false;
        break;
      case RenameResult::Taken:
        Refuse(*this, Warning::LabelTitleTaken);
        return;
      case RenameResult::Failed:
        Refuse(*this, Warning::LabelNotSaved);
        return;
    }
  }
  // Kept open on failure, so the typed text is not lost.
  if (!label.SaveStyledEditField(*EditField2)) {
    // The label goes back under its old title, as the list shows it, so that OK again renames it
    // once more; where that cannot be, the list is read again and shows where it now is.
    if (old_title != title && row_on_disk) {
      row_on_disk = RenameWithoutReplacing(label, old_title) == RenameResult::Done;
    }
    if (!row_on_disk) {
      FillList(*manager.ListBox1, *folder);
      SelectNamedRow(*manager.ListBox1, label.Name());
    }
    Refuse(*this, Warning::LabelNotSaved);
    return;
  }
  FillList(*manager.ListBox1, *folder);
  manager.ModificaLabel = false;
  Close();
}

void FinestraNuovaLabel::PushButton2_Action(gui::PushButton&) {
  FinestraLabel().ModificaLabel = false;
  Close();
}

LabelSheet& FinestraNuovaLabel() {
  return gui::Instance<LabelSheet>();
}

// ---- the deletion question

AvvisoCancellazioneLabel::AvvisoCancellazioneLabel() : DeletionSheet(kDeleteControls) {}

void AvvisoCancellazioneLabel::PushButton1_Action(gui::PushButton&) {
  LabelManagerWindow& manager = FinestraLabel();
  auto folder = manager.CartellaGruppoSelezionato();
  int row = manager.ListBox1->ListIndex();
  if (folder && row >= 0) {
    // Deleted outright, never into the Trash; a folder listed as a label goes only when empty.
    auto label = ItemNamed(*folder, manager.ListBox1->List(row));
    if (label && !label->Delete() && label->Exists()) {
      // This sheet closes: the warning stands over the label manager.
      Refuse(manager, Warning::LabelNotDeleted);
      Close();
      return;
    }
    manager.ListBox1->RemoveRow(row);
  }
  Close();
}

LabelDeleteSheet& AvvisoCancellazioneLabel() {
  return gui::Instance<LabelDeleteSheet>();
}

}  // namespace keyboard
