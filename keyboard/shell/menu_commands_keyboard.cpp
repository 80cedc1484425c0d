// Menu commands of the Keyboard menu, About, Preferences and Quit.
#include <array>

#include "gui/dialogs.h"
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/core/look.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/shell/AltraDimensione.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "platform/text.h"

namespace keyboard {
namespace {

// What the look a command chooses needs: its item and minimum size, the keys it hides first.
struct Look {
  const LookGeometry& geometry;
  void (Finestra1::*hide_keys)();  // null: every key stays
};

// clang-format off
constexpr Look kExtended = {kExtendedLook, nullptr};
constexpr Look kStandard = {kStandardLook, &Finestra1::CancTastierino};
constexpr Look kReduced  = {kReducedLook,  &Finestra1::FaiTastieraRidotta};
// clang-format on

void ChooseLook(const Look& look) {
  KeyboardWindow& k = Finestra1();
  for (const LookGeometry* l : kLooks) l->item().SetChecked(l == &look.geometry);
  if (look.hide_keys) (k.*look.hide_keys)();
  // After the check marks, so that a window widened to the minimum is laid out for the new look.
  ApplyLookMinimum(k, look.geometry);
  k.RidimensionaTastiera();
  if (platform::isOn(k.EffettoScomparsa)) {
    // Fade again to the transparency level.
    k.r = 0;
    k.TimerTraspON->SetMode(0);
    k.TimerTraspOFF->SetMode(2);
  }
}

struct PresetSize {
  gui::MenuItem& (*item)();
  int extended;  // width in the extended look
  int other;     // width in the standard and reduced looks
};

// clang-format off
constexpr std::array<PresetSize, 3> kPresetSizes = {{
    {&KeyboardSmallSize, 500, 400},
    {&KeyboardMidSize,   650, 550},
    {&KeyboardLargeSize, 800, 700},
}};
// clang-format on

// The keys follow the new width through the window's own resize handling.
void ChooseSize(const PresetSize& size) {
  bool extended = AspettoTastieraestesa().Checked();
  Finestra1().SetWidth(extended ? size.extended : size.other);
  for (const PresetSize& p : kPresetSizes) p.item().SetChecked(&p == &size);
}

// Centres a window on the main screen's usable area.
void CentreOnMainScreen(gui::Window& w) {
  gui::ScreenInfo s = gui::Screen(0);
  w.SetLeft(s.available_left + (s.available_width - w.Width()) / 2);
  w.SetTop(s.available_top + (s.available_height - w.Height()) / 2);
}

}  // namespace

bool app::_AppleInfo_Action() {
  KeyboardWindow& k = Finestra1();
  if (platform::isOn(k.EffettoScomparsa)) {
    k.TimerTraspON->SetMode(0);
    k.TimerTraspOFF->SetMode(0);
  }
  k.Hide();
  Finestra2().Hide();
  Info().Show();
  return false;
}

bool app::_FileQuit_Action() {
  Chiudi = true;
  // The class library closes every window and unwinds every loop, a running modal one included.
  Quit();
  return false;
}

bool app::_AspettoTastieraestesa_Action() {
  ChooseLook(kExtended);
  return false;
}
bool app::_AspettoTastieraridotta_Action() {
  ChooseLook(kReduced);
  return false;
}
bool app::_AspettoTastierastandard_Action() {
  ChooseLook(kStandard);
  return false;
}

bool app::_TastieraAggiornaLayout_Action() {
  Finestra1().LayoutTastiera();
  return false;
}

bool app::_KeyboardSmallSize_Action() {
  ChooseSize(kPresetSizes[0]);
  return false;
}
bool app::_KeyboardMidSize_Action() {
  ChooseSize(kPresetSizes[1]);
  return false;
}
bool app::_KeyboardLargeSize_Action() {
  ChooseSize(kPresetSizes[2]);
  return false;
}

bool app::_KeyboardOther_Action() {
  OtherSizeDialog& dialog = AltraDimensione();
  dialog.Show();
  dialog.StaticText1->SetText("Keyboard width:");
  return false;
}

bool app::_ApplePreferenze_Action() {
  // Already up (its modal loop runs below us): bring it to the front, start no second loop.
  if (auto* shown = gui::Existing<PreferencesWindow>();
      shown && (shown->IsModal() || shown->Visible())) {
    shown->Show();
    return false;
  }
  PreferencesWindow& prefs = Preferenze();
  KeyboardWindow& k = Finestra1();
  if (k.Visible()) {
    prefs.ShowModalWithin(k);
  } else {
    // A sheet on a hidden window could never be answered: a modal window of its own instead.
    CentreOnMainScreen(prefs);
    prefs.ShowModal();
  }
  return false;
}

}  // namespace keyboard
