// The group sheets: the name sheet that creates or renames a group, and the deletion question.
#include "keyboard/labels/group_sheets.h"

#include "gui/application.h"
#include "gui/dialogs.h"
#include "keyboard/Finestra1.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/labels/label_controls.h"
#include "keyboard/labels/label_store.h"
#include "keyboard/labels/sheets.h"
#include "keyboard/shell/app.h"
#include "platform/file_name.h"

namespace keyboard {
namespace {

// clang-format off
constexpr ControlRow kNameControls[] = {
    // class           name           index     left top wide high  caption   design               events
    {Kind::StaticText, "StaticText1", kNoIndex, 192,  7, 100, 20,  "GROUP",  Centred,             Events::None},
    {Kind::EditField,  "EditField1",  kNoIndex,  13, 33, 451, 22,  "",       FormField | OneLine, Events::None},
    {Kind::PushButton, "PushButton2", kNoIndex, 302, 90,  69, 20,  "Cancel", Shared,              Events::ActionOnly},
    {Kind::PushButton, "PushButton1", kNoIndex, 383, 90,  69, 20,  "OK",     Default,             Events::ActionOnly},
};

constexpr ControlRow kDeleteControls[] = {
    // class           name           index     left top wide high  caption                                        design             events
    {Kind::Canvas,     "Canvas1",     kNoIndex,  20, 13,  46, 46,  "",                                            Shared,            Events::Paints},
    {Kind::StaticText, "StaticText1", kNoIndex,  73, 15, 299, 39,  "Are you sure of wanting to delete a group?",  Centred | Heading, Events::None},
    {Kind::PushButton, "PushButton2", kNoIndex, 222, 66,  69, 20,  "Cancel",                                      Shared,            Events::ActionOnly},
    {Kind::PushButton, "PushButton1", kNoIndex, 303, 66,  69, 20,  "OK",                                          Shared,            Events::ActionOnly},
};
// clang-format on

}  // namespace

// ---- the name sheet

FinestraNuovoGruppo::FinestraNuovoGruppo() : NameSheet(kNameControls, 481, 133) {}

void FinestraNuovoGruppo::Open() {
  LabelManagerWindow& manager = FinestraLabel();
  if (manager.ModificaGruppo) shown_name_.Show(*EditField1, manager.ListBox2->Text());
}

void FinestraNuovoGruppo::PushButton1_Action(gui::PushButton&) {
  const std::string name = shown_name_.In(*EditField1);
  if (name.empty()) {
    gui::Beep();
    return;
  }
  if (!platform::is_safe_file_name(name)) {
    Refuse(*this, Warning::UnsafeGroupName);
    return;
  }
  LabelManagerWindow& manager = FinestraLabel();
  const auto& root = App().CartellaGruppi;
  if (!root) {
    Refuse(*this, Warning::GroupsFolderUnreachable);
    return;
  }
  if (manager.ModificaGruppo) {
    auto group = ItemNamed(*root, manager.ListBox2->Text());
    switch (group ? RenameWithoutReplacing(*group, name) : RenameResult::Missing) {
      case RenameResult::Done:
        break;
      case RenameResult::Taken:
        Refuse(*this, Warning::GroupNameTaken);
        return;
      case RenameResult::Missing:
      case RenameResult::Failed:
        Refuse(*this, Warning::GroupNotRenamed);
        return;
    }
    FillList(*manager.ListBox2, *root);
    manager.ModificaGruppo = false;
  } else {
    gui::FolderItem group = root->Child(name);
    // A name already taken keeps the group there and ends with it selected.
    if (!group.CreateAsFolder() && !group.Exists()) {
      Refuse(*this, Warning::GroupNotCreated);
      return;
    }
    FillList(*manager.ListBox2, *root);
  }
  manager.StaticText1->SetText(name);
  SelectNamedRow(*manager.ListBox2, name);
  Close();
}

void FinestraNuovoGruppo::PushButton2_Action(gui::PushButton&) {
  FinestraLabel().ModificaGruppo = false;
  Close();
}

GroupNameSheet& FinestraNuovoGruppo() {
  return gui::Instance<GroupNameSheet>();
}

// ---- the deletion question

AvvisoCancellazioneGruppo::AvvisoCancellazioneGruppo() : DeletionSheet(kDeleteControls) {}

void AvvisoCancellazioneGruppo::PushButton1_Action(gui::PushButton&) {
  LabelManagerWindow& manager = FinestraLabel();
  const auto& root = App().CartellaGruppi;
  int row = manager.ListBox2->ListIndex();
  if (root && row >= 0) {
    // Only the group's own item goes: whole into the Trash when it holds anything.
    auto group = ItemNamed(*root, manager.ListBox2->List(row));
    if (group && !DeleteGroup(*group) && group->Exists()) {
      // This sheet closes: the warning stands over the label manager.
      Refuse(manager, Warning::GroupNotDeleted);
      Close();
      return;
    }
    manager.ListBox1->DeleteAllRows();
    manager.ListBox2->RemoveRow(row);
    Finestra1().GruppoSel = "none";
    manager.StaticText1->SetText("none");
  }
  Close();
}

GroupDeleteSheet& AvvisoCancellazioneGruppo() {
  return gui::Instance<GroupDeleteSheet>();
}

}  // namespace keyboard
