#pragma once
#include <optional>

#include "gui/bevel_button.h"
#include "gui/edit_field.h"
#include "gui/folder_item.h"
#include "gui/list_box.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "gui/window.h"

namespace keyboard {

// The label manager: the groups, the labels of the selected group, a styled preview of the clicked
// label, OK to make the selected group the current one, and the buttons that open the group and
// label sheets. Not modal; closing it destroys it.
class FinestraLabel : public gui::Window {
 public:
  // The group sheet renames the selected group rather than creating one.
  bool ModificaGruppo = false;
  // The label sheet modifies the selected label rather than creating one.
  bool ModificaLabel = false;

  gui::ListBox* ListBox1 = nullptr;      // labels of the selected group
  gui::EditField* EditField1 = nullptr;  // preview
  gui::PushButton* PushButton1 = nullptr;
  gui::BevelButton* BevelButton1 = nullptr;
  gui::BevelButton* BevelButton2 = nullptr;
  gui::BevelButton* BevelButton3 = nullptr;
  gui::ListBox* ListBox2 = nullptr;  // groups
  gui::StaticText* StaticText4 = nullptr;
  gui::StaticText* StaticText5 = nullptr;
  gui::BevelButton* BevelButton4 = nullptr;
  gui::BevelButton* BevelButton5 = nullptr;
  gui::BevelButton* BevelButton6 = nullptr;
  gui::StaticText* StaticText1 = nullptr;  // the current or selected group
  gui::StaticText* StaticText2 = nullptr;

  // The folder of the group selected in ListBox2: where the preview and the label sheets act,
  // whatever the label key has pointed the application's labels folder at since. Nothing when no
  // group is selected or the groups folder is unknown.
  std::optional<gui::FolderItem> CartellaGruppoSelezionato() const;

  void ListBox2_Change(gui::ListBox& sender);
  bool ListBox1_CellClick(gui::ListBox& sender, int row, int column, int x, int y);
  void ListBox1_Change(gui::ListBox& sender);
  void PushButton1_Action(gui::PushButton& sender);
  void BevelButton1_Action(gui::BevelButton& sender);
  void BevelButton2_Action(gui::BevelButton& sender);
  void BevelButton3_Action(gui::BevelButton& sender);
  void BevelButton4_Action(gui::BevelButton& sender);
  void BevelButton5_Action(gui::BevelButton& sender);
  void BevelButton6_Action(gui::BevelButton& sender);

  void Open() override;

 protected:
  void Layout() override;
  void CreateControls() override;
};

using LabelManagerWindow = FinestraLabel;

// The one label manager, created (and opened) when none exists.
LabelManagerWindow& FinestraLabel();

}  // namespace keyboard
