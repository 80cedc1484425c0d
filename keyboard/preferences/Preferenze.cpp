// The preferences window's class: its design values and accessor.
#include "keyboard/preferences/Preferenze.h"

#include "gui/application.h"

namespace keyboard {

void Preferenze::Layout() {
  SetTitle("Preferences");
  SetVisible(false);
  SetWidth(533);
  SetHeight(504);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetResizeable(false);
  SetFrame(7);
  SetMacProcId(1985);
  SetPlacement(2);
  SetCloseButton(false);
  SetMaximizeButton(false);
  SetMinimizeButton(true);
  SetFullScreen(false);
  SetMenuBarVisible(true);
  SetComposite(false);
  SetLiveResize(false);
  SetHasBackColor(false);
}

void Preferenze::CreateControls() {}

PreferencesWindow& Preferenze() {
  return gui::Instance<PreferencesWindow>();
}

}  // namespace keyboard
