#pragma once
#include "gui/edit_field.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "keyboard/labels/sheets.h"

namespace keyboard {

// The label sheet of the label manager: takes the title and text of a new label in the selected
// group, or of the selected label when the manager's ModificaLabel is set as it opens. Closing it
// destroys it.
class FinestraNuovaLabel : public NameSheet {
 public:
  gui::StaticText* StaticText2 = nullptr;
  gui::EditField* EditField2 = nullptr;  // the text, with its styles

  FinestraNuovaLabel();
  void PushButton1_Action(gui::PushButton& sender) override;
  void PushButton2_Action(gui::PushButton& sender) override;
  void Open() override;

 protected:
  void CreateControls() override;
};

// The sheet that asks before the selected label is deleted.
class AvvisoCancellazioneLabel : public DeletionSheet {
 public:
  AvvisoCancellazioneLabel();
  void PushButton1_Action(gui::PushButton& sender) override;
};

using LabelSheet = FinestraNuovaLabel;
using LabelDeleteSheet = AvvisoCancellazioneLabel;

// The one sheet of each kind, created (hidden) when none exists.
LabelSheet& FinestraNuovaLabel();
LabelDeleteSheet& AvvisoCancellazioneLabel();

}  // namespace keyboard
