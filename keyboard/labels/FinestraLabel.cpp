// The label manager window: its design, its lists and preview, OK, and the six buttons that open
// the group and label sheets or refuse with the warning sheet.
#include "keyboard/labels/FinestraLabel.h"

#include "gui/application.h"
#include "gui/dialogs.h"
#include "keyboard/Finestra1.h"
#include "keyboard/labels/group_sheets.h"
#include "keyboard/labels/label_controls.h"
#include "keyboard/labels/label_sheets.h"
#include "keyboard/labels/label_store.h"
#include "keyboard/labels/sheets.h"
#include "keyboard/shell/app.h"

namespace keyboard {
namespace {

using W = LabelManagerWindow;

// clang-format off
constexpr ControlRow kControls[] = {
    // class            name            index     left  top wide high  caption             design                 events                  icon help
    {Kind::ListBox,     "ListBox1",     kNoIndex,  322,  35, 240, 233, "",                 Shared,                Events::ListClicks},
    {Kind::EditField,   "EditField1",   kNoIndex,   20, 309, 600, 130, "",                 FormField,             Events::None},
    {Kind::PushButton,  "PushButton1",  kNoIndex,  551, 460,  69,  20, "OK",               Default,               Events::ActionOnly},
    {Kind::BevelButton, "BevelButton1", kNoIndex,   20,  78,  30,  30, "+",                Large,                 Events::ActionOnly, 0, "Add Group"},
    {Kind::BevelButton, "BevelButton2", kNoIndex,   20, 118,  30,  30, "-",                Large,                 Events::ActionOnly, 0, "Remove Group"},
    {Kind::BevelButton, "BevelButton3", kNoIndex,   20, 158,  30,  30, "/",                Large,                 Events::ActionOnly, 0, "Modify Group"},
    {Kind::ListBox,     "ListBox2",     kNoIndex,   62,  35, 240, 233, "",                 Shared,                Events::ListChanges},
    {Kind::StaticText,  "StaticText4",  kNoIndex,   62,   9, 101,  20, "Groups selected:", Right,                 Events::None},
    {Kind::StaticText,  "StaticText5",  kNoIndex,  400,   9,  77,  20, "Label's title",    Centred,               Events::None},
    {Kind::BevelButton, "BevelButton4", kNoIndex,  574,  78,  30,  30, "+",                Large,                 Events::ActionOnly, 0, "Add Label"},
    {Kind::BevelButton, "BevelButton5", kNoIndex,  574, 118,  30,  30, "-",                Large,                 Events::ActionOnly, 0, "Remove Label"},
    {Kind::BevelButton, "BevelButton6", kNoIndex,  574, 160,  30,  30, "/",                Large,                 Events::ActionOnly, 0, "Modify Label"},
    {Kind::StaticText,  "StaticText1",  kNoIndex,  169,   9, 133,  20, "none",             Shared,                Events::None},
    {Kind::StaticText,  "StaticText2",  kNoIndex,  261, 281, 100,  20, "Label's text",     Centred,               Events::None},
};
// ListBox1 needs two handlers: CellClick loads the preview for the clicked row, while Change
// empties it when the selection goes. A handler's control name has to match a row of kControls.
constexpr LabelHandler<W> kHandlers[] = {
    LABEL_HANDLER(W, ListBox1, CellClick),
    LABEL_HANDLER(W, ListBox1, Change),
    LABEL_HANDLER(W, PushButton1, Action),
    LABEL_HANDLER(W, BevelButton1, Action),
    LABEL_HANDLER(W, BevelButton2, Action),
    LABEL_HANDLER(W, BevelButton3, Action),
    LABEL_HANDLER(W, ListBox2, Change),
    LABEL_HANDLER(W, BevelButton4, Action),
    LABEL_HANDLER(W, BevelButton5, Action),
    LABEL_HANDLER(W, BevelButton6, Action),
};
// clang-format on

constexpr const char* kNone = "none";

}  // namespace

// The controls in kControls are placed for this 640 by 500 size. The preview and OK both end at
// 620 across (20 + 600 and 551 + 69), and OK ends at 480 down, which leaves 20 pixels on each of
// those sides.
void FinestraLabel::Layout() {
  SetFrame(0);  // document window
  SetTitle("Labels");
  SetVisible(true);
  SetWidth(640);
  SetHeight(500);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetHasBackColor(true);
  SetBackColor(gui::Color{255, 255, 255});
}

// Builds the controls from the table first, then keeps a typed pointer to each one by name. The
// handlers and the sheets use these pointers without a null check, so a control renamed in
// kControls must be renamed here too.
void FinestraLabel::CreateControls() {
  CreateLabelControls<W>(*this, kControls, kHandlers);
  ListBox1 = &Get<gui::ListBox>("ListBox1");
  EditField1 = &Get<gui::EditField>("EditField1");
  PushButton1 = &Get<gui::PushButton>("PushButton1");
  BevelButton1 = &Get<gui::BevelButton>("BevelButton1");
  BevelButton2 = &Get<gui::BevelButton>("BevelButton2");
  BevelButton3 = &Get<gui::BevelButton>("BevelButton3");
  ListBox2 = &Get<gui::ListBox>("ListBox2");
  StaticText4 = &Get<gui::StaticText>("StaticText4");
  StaticText5 = &Get<gui::StaticText>("StaticText5");
  BevelButton4 = &Get<gui::BevelButton>("BevelButton4");
  BevelButton5 = &Get<gui::BevelButton>("BevelButton5");
  BevelButton6 = &Get<gui::BevelButton>("BevelButton6");
  StaticText1 = &Get<gui::StaticText>("StaticText1");
  StaticText2 = &Get<gui::StaticText>("StaticText2");
}

// Works from the selected row's text at the time of the call, so the answer follows the selection
// and nothing is cached. The root is tested first because it is dereferenced to find the item.
std::optional<gui::FolderItem> FinestraLabel::CartellaGruppoSelezionato() const {
  const auto& root = App().CartellaGruppi;
  if (!root || ListBox2->SelCount() == 0) return std::nullopt;
  return ItemNamed(*root, ListBox2->Text());
}

// The list is filled before the current group is looked up in it, since SelectNamedRow needs the
// rows to be there. An empty GruppoSel is shown as "none".
void FinestraLabel::Open() {
  if (const auto& root = App().CartellaGruppi) FillList(*ListBox2, *root);
  const std::string& current = Finestra1().GruppoSel;
  StaticText1->SetText(current.empty() ? kNone : current);
  SelectNamedRow(*ListBox2, current);
}

void FinestraLabel::ListBox2_Change(gui::ListBox& groups) {
  if (auto folder = CartellaGruppoSelezionato()) {
    // The application's labels folder moves to the selected group here, and FillList below reads
    // it back, so this assignment has to come first. When no group is selected, the other branch
    // clears the list and the caption but leaves that folder as it was.
    App().CartellaEtichette = *folder;
    ListBox1->DeleteAllRows();
    StaticText1->SetText(groups.Text());
    FillList(*ListBox1, *App().CartellaEtichette);
  } else {
    ListBox1->DeleteAllRows();
    StaticText1->SetText(kNone);
  }
}

bool FinestraLabel::ListBox1_CellClick(gui::ListBox&, int row, int, int, int) {
  // The row stands for the listed item at its position in the group shown here.
  if (auto folder = CartellaGruppoSelezionato()) {
    // The items are listed again on each click and matched to the row by position, so ListedItems
    // must keep the order in which FillList added the rows. The bounds test drops a row with no
    // item behind it: with 3 items, rows 0 to 2 load and row 3 does nothing.
    auto items = ListedItems(*folder);
    if (row >= 0 && row < static_cast<int>(items.size())) {
      // A file that cannot be loaded (a folder, say) leaves the preview as it was.
      items[static_cast<size_t>(row)].OpenStyledEditField(*EditField1);
    }
  }
  return false;
}

// Clears the preview once no label is selected, as after another group is chosen and the rows are
// replaced. With a row selected it does nothing, because loading the text is left to
// ListBox1_CellClick.
void FinestraLabel::ListBox1_Change(gui::ListBox& labels) {
  if (labels.ListIndex() == -1) EditField1->SetText("");
}

// Selecting a group in the list changes the caption and the labels folder, but the keyboard's own
// GruppoSel takes the selected name here, on OK.
void FinestraLabel::PushButton1_Action(gui::PushButton&) {
  Finestra1().GruppoSel = ListBox2->Text();
  Close();
}

// ModificaGruppo is not touched here: the sheet creates a group as long as the flag is false,
// which is its initial value and what the sheet's Cancel and a completed rename restore.
void FinestraLabel::BevelButton1_Action(gui::BevelButton&) {
  ShowSheet(FinestraNuovoGruppo(), *this);
}

// Nothing is deleted here. The question sheet reads the selected row of ListBox2 when its own OK
// is pressed, so a selection is required before it opens.
void FinestraLabel::BevelButton2_Action(gui::BevelButton&) {
  if (ListBox2->SelCount() == 0) {
    Refuse(*this, Warning::NoGroupToCancel);
    return;
  }
  gui::Beep();
  ShowSheet(AvvisoCancellazioneGruppo(), *this);
}

void FinestraLabel::BevelButton3_Action(gui::BevelButton&) {
  if (ListBox2->SelCount() == 0) {
    Refuse(*this, Warning::NoGroupToModify);
    return;
  }
  // Set before FinestraNuovoGruppo() is called, because the sheet's Open reads the flag to decide
  // whether to start with the selected group's name. The refusal above returns earlier and leaves
  // the flag alone.
  ModificaGruppo = true;
  ShowSheet(FinestraNuovoGruppo(), *this);
}

// An empty list is tested before the selection so that each case gets its own warning: with 0
// groups the user is told there is no group yet, with 3 groups and none selected that a group must
// be selected.
void FinestraLabel::BevelButton4_Action(gui::BevelButton&) {
  if (ListBox2->ListCount() == 0) {
    Refuse(*this, Warning::NoGroupYet);
    return;
  }
  if (ListBox2->SelCount() != 1) {
    Refuse(*this, Warning::NoGroupSelected);
    return;
  }
  ShowSheet(FinestraNuovaLabel(), *this);
}

// Like the group deletion, this refuses when nothing is selected and otherwise leaves the decision
// to the question sheet, with a beep as it opens.
void FinestraLabel::BevelButton5_Action(gui::BevelButton&) {
  if (ListBox1->SelCount() == 0) {
    Refuse(*this, Warning::NoLabelToCancel);
    return;
  }
  gui::Beep();
  ShowSheet(AvvisoCancellazioneLabel(), *this);
}

void FinestraLabel::BevelButton6_Action(gui::BevelButton&) {
  if (ListBox1->SelCount() == 0) {
    Refuse(*this, Warning::NoLabelToModify);
    return;
  }
  // The sheet starts from the preview, which keeps the label shown before when the selected one
  // cannot be read: its OK would write that other text over it. A beep, as for a document that
  // does not open.
  auto folder = CartellaGruppoSelezionato();
  // Without a selected group there is no folder to search, so the label is empty too, and
  // Unreadable is asked only about an item that was found.
  auto label = folder ? ItemNamed(*folder, ListBox1->Text()) : std::nullopt;
  if (label && Unreadable(*label)) {
    gui::Beep();
    return;
  }
  // Reached after both early returns, so a refused or unreadable label does not leave the window
  // in modify mode. It is set before the sheet is created, in the same order as for groups.
  ModificaLabel = true;
  ShowSheet(FinestraNuovaLabel(), *this);
}

// The function has the same name as the class and hides it in this namespace, which is why the
// return type and the template argument use the LabelManagerWindow alias.
LabelManagerWindow& FinestraLabel() {
  return gui::Instance<LabelManagerWindow>();
}

}  // namespace keyboard
