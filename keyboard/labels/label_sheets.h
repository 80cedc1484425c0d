#pragma once
#include "gui/canvas.h"
#include "gui/edit_field.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "gui/window.h"

namespace keyboard {

// The label sheet of the label manager: takes the title and text of a new label in the selected
// group, or of the selected label when the manager's ModificaLabel is set as it opens. Closing it
// destroys it.
class FinestraNuovaLabel : public gui::Window {
 public:
  gui::StaticText* StaticText1 = nullptr;
  gui::EditField* EditField1 = nullptr;  // the title
  gui::StaticText* StaticText2 = nullptr;
  gui::EditField* EditField2 = nullptr;    // the text, with its styles
  gui::PushButton* PushButton2 = nullptr;  // Cancel
  gui::PushButton* PushButton1 = nullptr;  // OK

  void PushButton1_Action(gui::PushButton& sender);
  void PushButton2_Action(gui::PushButton& sender);

  void Open() override;

 protected:
  void Layout() override;
  void CreateControls() override;
};

// The sheet that asks before the selected label is deleted.
class AvvisoCancellazioneLabel : public gui::Window {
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

using LabelSheet = FinestraNuovaLabel;
using LabelDeleteSheet = AvvisoCancellazioneLabel;

// The one sheet of each kind, created (hidden) when none exists.
LabelSheet& FinestraNuovaLabel();
LabelDeleteSheet& AvvisoCancellazioneLabel();

}  // namespace keyboard
