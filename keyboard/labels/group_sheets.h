#pragma once
#include "gui/canvas.h"
#include "gui/edit_field.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "gui/window.h"

namespace keyboard {

// The group name sheet of the label manager: creates a group, or renames the selected one when the
// manager's ModificaGruppo is set as it opens. Closing it destroys it.
class FinestraNuovoGruppo : public gui::Window {
 public:
  gui::StaticText* StaticText1 = nullptr;
  gui::EditField* EditField1 = nullptr;    // the group's name
  gui::PushButton* PushButton2 = nullptr;  // Cancel
  gui::PushButton* PushButton1 = nullptr;  // OK

  void PushButton1_Action(gui::PushButton& sender);
  void PushButton2_Action(gui::PushButton& sender);

  void Open() override;

 protected:
  void Layout() override;
  void CreateControls() override;
};

// The sheet that asks before the selected group is deleted.
class AvvisoCancellazioneGruppo : public gui::Window {
 public:
  gui::Canvas* Canvas1 = nullptr;
  gui::StaticText* StaticText1 = nullptr;
  gui::PushButton* PushButton2 = nullptr;  // Cancel
  gui::PushButton* PushButton1 = nullptr;  // OK

  void Canvas1_Paint(gui::Canvas& sender, gui::Graphics& g);
  void PushButton1_Action(gui::PushButton& sender);
  void PushButton2_Action(gui::PushButton& sender);

 protected:
  void Layout() override;
  void CreateControls() override;
};

using GroupNameSheet = FinestraNuovoGruppo;
using GroupDeleteSheet = AvvisoCancellazioneGruppo;

// The one sheet of each kind, created (hidden) when none exists.
GroupNameSheet& FinestraNuovoGruppo();
GroupDeleteSheet& AvvisoCancellazioneGruppo();

}  // namespace keyboard
