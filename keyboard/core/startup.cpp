// Start-up and close of the keyboard window, and the preferences file it reads and writes.
#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/dialogs.h"
#include "gui/folder_item.h"
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/core/key_tables.h"
#include "keyboard/core/look.h"
#include "keyboard/core/preferences_file.h"
#include "keyboard/services.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "platform/file_name.h"
#include "platform/text.h"

namespace keyboard {
namespace {

int32_t Number(const std::string& line) {
  return platform::to_integer(platform::Val(line));
}

// With exactly one screen, a top below the screen's bottom or a left beyond its right edge is off
// screen and becomes 100; with more screens every place stays.
struct ScreenCheck {
  int screens;
  int32_t Top(int32_t top) const { return screens == 1 && top > gui::Screen(0).height ? 100 : top; }
  int32_t Left(int32_t left) const {
    return screens == 1 && left > gui::Screen(0).width ? 100 : left;
  }
};

// A period read from the file; 0 or less would make the timer fire without pause, so the timer
// keeps the period it has.
void SetPeriodFromFile(gui::Timer& timer, const std::string& line) {
  const int32_t period = Number(line);
  if (period > 0) timer.SetPeriod(period);
}

// A window size read from the file, within what a window can be.
int32_t SizeFromFile(const std::string& line, int32_t largest) {
  return std::clamp(Number(line), 0, largest);
}

struct KeptPlace {
  int32_t top = 0, left = 0;
};

// Applies the 34 lines in order, each as soon as it is read.
KeptPlace ApplyPreferences(KeyboardWindow& w, const PreferenceLines& line,
                           const ScreenCheck& screen) {
  KeptPlace kept;
  w.AltezzaFinAppunti = SizeFromFile(line[0], w.MaxHeight());
  if (platform::same_text(line[1], "diretta")) {
    w.CancAppunti();
  } else {
    w.FrecciaAppunti->SetValue(true);
    w.SetHeight(w.AltezzaFinAppunti);
  }
  if (platform::same_text(line[2], "estesa")) {
    AspettoTastieraestesa().SetChecked(true);
    AspettoTastieraridotta().SetChecked(false);
    AspettoTastierastandard().SetChecked(false);
    ApplyLookMinimum(w, kExtendedLook);
  } else if (platform::same_text(line[2], "standard")) {
    AspettoTastierastandard().SetChecked(true);
    AspettoTastieraestesa().SetChecked(false);
    AspettoTastieraridotta().SetChecked(false);
    w.CancTastierino();
    ApplyLookMinimum(w, kStandardLook);
  } else if (platform::same_text(line[2], "ridotta")) {
    AspettoTastieraridotta().SetChecked(true);
    AspettoTastieraestesa().SetChecked(false);
    AspettoTastierastandard().SetChecked(false);
    w.FaiTastieraRidotta();
    ApplyLookMinimum(w, kReducedLook);
  }
  w.SetTop(Number(line[3]));
  w.SetTop(screen.Top(w.Top()));
  w.SetLeft(Number(line[4]));
  w.SetLeft(screen.Left(w.Left()));
  // A width no keyboard of this look can have (negative, narrower than the look allows, past the
  // largest) reads as no width, like 0: the width stays as it is. Every width the program leaves
  // is at least the look's narrowest, so it reads back as itself.
  const int32_t width = Number(line[5]);
  if (width > 0 && width >= NarrowestLookWidth() && width <= w.MaxWidth()) w.SetWidth(width);
  w.SuonoTasto = line[6];
  w.volumeclick = Number(line[7]);
  w.EvidenziaTasto = line[8];
  w.Parla = line[9];
  w.MenuContestualiAttivi = line[10];
  w.TempoMenuContestuali = Number(line[11]);
  w.TolleranzaMenu = Number(line[12]);
  if (platform::isOn(w.MenuContestualiAttivi)) w.TimerMenu1->SetMode(2);
  w.TrasparenzaAttiva = line[13];
  w.LivelloTrasparenza = Number(line[14]);
  w.TrasparenzaGraduale = line[15];
  // The group name becomes a folder name under the groups folder: one that could name anything
  // else reads as no group.
  w.GruppoSel = platform::is_safe_file_name(line[16]) ? line[16] : "none";
  w.EffettoScomparsa = line[17];
  w.TempoFinestraScomparsa = Number(line[18]);
  MiniWindow& mini = Finestra2();
  mini.SetWidth(SizeFromFile(line[19], mini.MaxWidth()));
  mini.SetHeight(SizeFromFile(line[20], mini.MaxHeight()));
  if (mini.Width() == 0 && mini.Height() == 0) {
    mini.SetWidth(90);
    mini.SetHeight(64);
  }
  w.Fin2Libera = line[21];
  kept.top = screen.Top(Number(line[22]));
  kept.left = screen.Left(Number(line[23]));
  w.Fin2Top = screen.Top(Number(line[24]));
  if (w.Fin2Top == 0) w.Fin2Top = 70;
  w.Fin2Left = screen.Left(Number(line[25]));
  w.ToolbarAttiva = line[26];
  if (platform::isOn(w.ToolbarAttiva)) w.FrecciaToolbar->SetValue(true);
  w.AutoClick = line[27];
  SetPeriodFromFile(*w.TimerAutoClick, line[28]);
  w.TrasparenzaFinRidotte = line[29];
  w.LivelloTrasparenzaFinRidotte = Number(line[30]);
  w.MultiClick = line[31];
  SetPeriodFromFile(*w.TimerRitardoInizioMultiClick, line[32]);
  SetPeriodFromFile(*w.TimerMultiClick, line[33]);
  return kept;
}

std::string Flag(const std::string& flag) {
  return platform::isOn(flag) ? "acceso" : "spento";
}

// The 34 lines of the keyboard's state now.
PreferenceLines CollectPreferences(const KeyboardWindow& w) {
  std::string look;
  if (AspettoTastieraestesa().Checked()) {
    look = "estesa";
  } else if (AspettoTastierastandard().Checked()) {
    look = "standard";
  } else if (AspettoTastieraridotta().Checked()) {
    look = "ridotta";
  }
  auto n = [](int32_t v) { return std::to_string(v); };
  return {
      n(w.AltezzaFinAppunti),
      "diretta",
      look,
      // The keyboard's own place: the mini window's place is on lines 25 and 26.
      n(w.Top()),
      n(w.Left()),
      n(w.Width()),
      Flag(w.SuonoTasto),
      n(w.volumeclick),
      Flag(w.EvidenziaTasto),
      Flag(w.Parla),
      Flag(w.MenuContestualiAttivi),
      n(w.TempoMenuContestuali),
      n(w.TolleranzaMenu),
      Flag(w.TrasparenzaAttiva),
      n(w.LivelloTrasparenza),
      Flag(w.TrasparenzaGraduale),
      platform::is_safe_file_name(w.GruppoSel) ? w.GruppoSel : "none",
      Flag(w.EffettoScomparsa),
      n(w.TempoFinestraScomparsa),
      n(w.Fin2Width),
      n(w.Fin2Height),
      Flag(w.Fin2Libera),
      n(w.Top()),
      n(w.Left()),
      n(w.Fin2Top),
      n(w.Fin2Left),
      Flag(w.ToolbarAttiva),
      Flag(w.AutoClick),
      n(static_cast<int32_t>(w.TimerAutoClick->Period())),
      Flag(w.TrasparenzaFinRidotte),
      n(w.LivelloTrasparenzaFinRidotte),
      Flag(w.MultiClick),
      n(static_cast<int32_t>(w.TimerRitardoInizioMultiClick->Period())),
      n(static_cast<int32_t>(w.TimerMultiClick->Period())),
  };
}

// The user's preferences folder, made when the account has none yet.
gui::FolderItem PreferencesFolder() {
  gui::FolderItem folder = gui::FolderItem::PreferencesFolder();
  if (!folder.Exists()) folder.CreateAsFolder();
  return folder;
}

gui::FolderItem PreferencesFile() {
  return gui::FolderItem::PreferencesFolder().Child(kPreferencesFileName);
}

}  // namespace

bool Finestra1::CancelClose(bool) {
  return false;
}

void Finestra1::Open() {
  const ScreenCheck screen{gui::ScreenCount()};

  gui::FolderItem groups = PreferencesFolder().Child("Gruppi");
  if (!groups.Exists()) groups.CreateAsFolder();
  App().CartellaGruppi = groups;

  // The layout service answers for the layout in use; LayoutTastiera takes it afresh each time.
  Layout = &Services().keyboard_layout;
  // Windows of the class library take a transparency level without preparation.
  TempoMenuContestuali = 5;

  KeptPlace kept;
  if (auto lines = ReadPreferenceLines(PreferencesFile().AbsolutePath())) {
    kept = ApplyPreferences(*this, *lines, screen);
  }

  if (platform::isOn(TrasparenzaAttiva)) {
    NTrasparenza = LivelloTrasparenza;
    SetTransparency(LivelloTrasparenza);
  }
  RidimensionaTastiera();
  LayoutTastiera();
  AssignKeyCodes(*this);

  MiniWindow& mini = Finestra2();
  mini.SetTop(Top());
  mini.SetLeft(Left());
  if (platform::isOn(EffettoScomparsa) && !Info().Visible()) {
    mini.Show();
  } else {
    mini.Hide();
  }
  if (platform::isOn(Fin2Libera)) {
    SetTop(kept.top);
    SetLeft(kept.left);
    mini.SetTop(Fin2Top);
    mini.SetLeft(Fin2Left);
  }
}

void Finestra1::CloseEvent() {
  // Closing the keyboard ends the program, by its close box or by File > Quit: the settings are
  // kept for the next run.
  const gui::FolderItem file = PreferencesFolder().Child(kPreferencesFileName);
  if (!WritePreferenceLines(file.AbsolutePath(), CollectPreferences(*this))) {
    std::perror(("qbkeyboard: cannot write " + file.AbsolutePath()).c_str());
  }
  App().Quit();
}

}  // namespace keyboard
