// The long-press watch: a still press while the file manager is in front opens its context menu
// (a Control-click at the pointer). TimerMenu1 watches for the press, TimerMenu2 counts still
// ticks.
#include "gui/pointer.h"
#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "platform/text.h"

namespace keyboard {

void Finestra1::TimerMenu1_Action(gui::Timer&) {
  if (!gui::System::MouseDown()) return;
  AppAttiva = Services().front_process.front_name();
  if (!AppAttiva || !platform::same_text(*AppAttiva, "finder")) return;
  mousex = gui::System::MouseX();
  mousey = gui::System::MouseY();
  TimerMenu2->SetMode(2);
  TimerMenu1->SetMode(0);
}

void Finestra1::TimerMenu2_Action(gui::Timer&) {
  if (!gui::System::MouseDown()) {
    CursoreTroppoMosso = false;
    contatore = 0;
    TimerMenu2->SetMode(0);
    TimerMenu1->SetMode(2);
    return;
  }
  if (CursoreTroppoMosso) return;
  // Exactly the tolerance away on an axis is still "not moved".
  const bool moved = mousex + TolleranzaMenu < gui::System::MouseX() ||
                     gui::System::MouseX() < mousex - TolleranzaMenu ||
                     mousey + TolleranzaMenu < gui::System::MouseY() ||
                     gui::System::MouseY() < mousey - TolleranzaMenu;
  if (moved) {
    contatore = 0;
    CursoreTroppoMosso = true;
    return;
  }
  // Only an exact count fires: a count of 0 or less never does.
  if (++contatore != TempoMenuContestuali) return;
  AttivaMenuContestuale();
  TimerMenu2->SetMode(0);
  TimerMenu1->SetMode(2);
  contatore = 0;
}

}  // namespace keyboard
