// The application's Open and menu-enabling events.
#include "gui/pointer.h"
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "platform/text.h"

namespace keyboard {

void app::Open() {
  // The Font submenu: item 0 takes the first font's name (it keeps its caption when there are no
  // fonts), and one clone per further font. The desktop may still be reading its fonts: the
  // keyboard shows without waiting for them, and the menus have them before anything reads them.
  WithFontList([] {
    const int fonts = gui::System::FontCount();
    if (fonts > 0) {
      if (gui::MenuItem* first = FontNomeFont(0)) first->SetText(gui::System::Font(0));
    }
    for (int i = 1; i < fonts; ++i) {
      if (gui::MenuItem* clone = FontNomeFont::Install()) clone->SetText(gui::System::Font(i));
    }
  });
  StileNormale().SetChecked(true);
  Dimensionepunti14().SetChecked(true);

  KeyboardWindow& keyboard = Finestra1();
  keyboard.SetMinWidth(375);
  keyboard.SetMinHeight(170);
  AspettoTastieraridotta().SetChecked(false);
  AspettoTastieraestesa().SetChecked(false);
  AspettoTastierastandard().SetChecked(true);
  keyboard.CancTastierino();
  keyboard.RidimensionaTastiera();
  if (platform::isOn(keyboard.EffettoScomparsa)) {
    keyboard.r = 0;
    keyboard.TimerTraspON->SetMode(0);
    keyboard.TimerTraspOFF->SetMode(2);
  }
  keyboard.SetWidth(400);
  KeyboardLargeSize().SetChecked(false);
  KeyboardMidSize().SetChecked(false);
  KeyboardSmallSize().SetChecked(true);
  keyboard.RidimensionaTastiera();
  keyboard.Show();
}

void app::EnableMenuItems() {
  // Nothing while the About window is up, while no keyboard is on screen, or while the
  // preferences window is up. Asking for the windows creates hidden ones that do not exist yet.
  if (Info().Visible()) return;
  if (!Finestra1().Visible() && !Finestra2().Visible()) return;
  if (Preferenze().Visible()) return;
  for (gui::MenuItem* item :
       {static_cast<gui::MenuItem*>(&ApplePreferenze()), &AspettoTastierastandard(),
        &AspettoTastieraestesa(), &AspettoTastieraridotta(), &KeyboardSmallSize(),
        &KeyboardMidSize(), &KeyboardLargeSize(), &KeyboardOther(), &TastieraAggiornaLayout(),
        static_cast<gui::MenuItem*>(&FileQuit())}) {
    item->Enable();
  }
}

}  // namespace keyboard
