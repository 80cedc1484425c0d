#pragma once
#include "gui/push_button.h"
#include "keyboard/labels/sheets.h"

namespace keyboard {

// The group name sheet of the label manager: creates a group, or renames the selected one when the
// manager's ModificaGruppo is set as it opens. Closing it destroys it.
class FinestraNuovoGruppo : public NameSheet {
 public:
  FinestraNuovoGruppo();
  void PushButton1_Action(gui::PushButton& sender) override;
  void PushButton2_Action(gui::PushButton& sender) override;
  void Open() override;
};

// The sheet that asks before the selected group is deleted.
class AvvisoCancellazioneGruppo : public DeletionSheet {
 public:
  AvvisoCancellazioneGruppo();
  void PushButton1_Action(gui::PushButton& sender) override;
};

using GroupNameSheet = FinestraNuovoGruppo;
using GroupDeleteSheet = AvvisoCancellazioneGruppo;

// The one sheet of each kind, created (hidden) when none exists.
GroupNameSheet& FinestraNuovoGruppo();
GroupDeleteSheet& AvvisoCancellazioneGruppo();

}  // namespace keyboard
