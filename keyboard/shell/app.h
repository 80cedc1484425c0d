#pragma once
#include <optional>

#include "gui/application.h"
#include "gui/folder_item.h"

namespace keyboard {

// The application object: the event loop's owner, the menu bar's holder and the target of every
// menu command. Exactly one exists, from start-up to the end of the program.
class app : public gui::Application {
 public:
  app(gui::Backend& backend, gui::Clock& clock);

  // True once File > Quit was chosen (set just before the quit is asked).
  bool Chiudi = false;
  // The label groups folder "Gruppi" in the preferences folder; nil until the keyboard opens.
  std::optional<gui::FolderItem> CartellaGruppi;
  // The folder of the label group being shown or used; nil until a label part sets it.
  std::optional<gui::FolderItem> CartellaEtichette;

  // ---- events (shell/app_events.cpp); public so that tests can run them directly
  void Open() override;
  void EnableMenuItems() override;

  // ---- menu handlers, bound by item name at start-up; every one answers False.
  // shell/menu_commands_keyboard.cpp
  bool _AppleInfo_Action();
  bool _FileQuit_Action();
  bool _AspettoTastieraestesa_Action();
  bool _AspettoTastieraridotta_Action();
  bool _AspettoTastierastandard_Action();
  bool _TastieraAggiornaLayout_Action();
  bool _KeyboardSmallSize_Action();
  bool _KeyboardMidSize_Action();
  bool _KeyboardLargeSize_Action();
  bool _KeyboardOther_Action();
  bool _ApplePreferenze_Action();
  // shell/menu_commands_notes.cpp
  bool _ArchivioApri_Action();
  bool _ArchivioRegistra_Action();
  bool _ArchivioRegistracome_Action();
  bool _DimensioneAltra_Action();
  bool _StileNormale_Action();
  bool _StileGrassetto_Action();
  bool _StileSottolineato_Action();
  bool _StileCorsivo_Action();
  bool _FontNomeFont_Action(int index);
  bool _Dimensionepunti10_Action();
  bool _Dimensionepunti12_Action();
  bool _Dimensionepunti14_Action();
  bool _Dimensionepunti18_Action();
  bool _Dimensionepunti24_Action();
  bool _Dimensionepunti9_Action();

  // Binds the 26 menu handlers by item name, in the binding table's order.
  void BindMenuHandlers();
};

// The application object. Asking before it exists, or when it is of another class, is a
// programming error (abort).
app& App();

// The one document file type, "text": Mac type "TEXT", creator "R*ch", no extension.
void RegisterTextFileType();

}  // namespace keyboard
