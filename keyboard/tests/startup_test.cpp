// Start-up from the preferences file, keeping the settings at the end, and the application's
// Open and menu enabling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/resources.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/core/preferences_file.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/services.h"
#include "keyboard/shell/AltraDimensione.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/startup.h"
#include "keyboard/tests/core_helpers.h"
#include "keyboard/tests/keyboard_fixture.h"
#include "platform/services_fake.h"
#include "testing/temp_dir.h"

namespace keyboard::tests {
namespace {

namespace fs = std::filesystem;

// One run of the program, headless on the fakes, in the preferences folder $XDG_CONFIG_HOME.
class Program {
 public:
  explicit Program(std::vector<gui::ScreenInfo> screens = {gui::ScreenInfo{}}) {
    ui.SetScreens(std::move(screens));
    ForgetResources();
    StartupOptions options;
    options.resource_folder = ResourceFolder();
    program_ = StartProgram(ui, ui.clock, fakes.services(), options);
    window_ = &Finestra1();
  }
  ~Program() {
    program_.reset();
    ForgetResources();
    ClearServices();
  }
  void Start() { ui.Start(); }
  KeyboardWindow& w() { return *window_; }
  app& application() { return *program_; }

  gui::testing::HeadlessDriver ui;
  platform::FakeServices fakes;

 private:
  std::unique_ptr<app> program_;
  KeyboardWindow* window_ = nullptr;
};

class StartupTest : public ::testing::Test {
 protected:
  fs::path File() const { return prefs / kPreferencesFileName; }
  std::vector<std::string> WrittenLines() const {
    std::vector<std::string> lines;
    std::string text = prefs.read(kPreferencesFileName), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    EXPECT_EQ(line, "") << "the file ends with a line end";
    return lines;
  }

  testing_support::TempDir prefs;
  testing_support::ConfigHome config_home{prefs.path()};
};

// A sound file: the extended look 528 wide (unit 12) at (50, 60), every option off, design
// periods.
PreferenceLines SoundLines() {
  return {"305",    "diretta", "estesa", "50",     "60",     "528", "spento", "50",   "spento",
          "spento", "spento",  "7",      "4",      "spento", "100", "spento", "none", "spento",
          "30",     "90",      "64",     "spento", "0",      "0",   "200",    "300",  "spento",
          "spento", "2000",    "spento", "50",     "acceso", "600", "200"};
}
std::string Join(const PreferenceLines& lines, const std::string& end = "\n") {
  std::string text;
  for (const auto& l : lines) text += l + end;
  return text;
}
// The sound file with some lines changed, by line number from 1.
std::string SoundFileWith(const std::map<int, std::string>& changes) {
  PreferenceLines lines = SoundLines();
  for (const auto& [n, text] : changes) lines[n - 1] = text;
  return Join(lines);
}

const gui::ScreenInfo kSecondScreen{1024, 0, 1024, 768, 1024, 0, 1024, 768};

struct FileCase {
  const char* name;
  std::map<int, std::string> lines;  // changes to the sound file, by line number from 1
  std::function<void(Program&)> check;
  bool two_screens = false;
};

TEST_F(StartupTest, PreferenceFilesGiveTheirState) {
  // clang-format off
  const FileCase cases[] = {
      {"sound file", {}, [](Program& p) {
         EXPECT_TRUE(AspettoTastieraestesa().Checked());
         EXPECT_FALSE(AspettoTastierastandard().Checked());
         EXPECT_EQ(p.w().Width(), 528);
         EXPECT_EQ(p.w().Height(), 6 * 24 + 16);
         EXPECT_EQ(p.w().Top(), 50);
         EXPECT_EQ(p.w().Left(), 60);
         EXPECT_TRUE(p.w().Tasto(0)->Visible());  // the keypad of the extended look
         EXPECT_EQ(p.w().TempoMenuContestuali, 7);
         EXPECT_EQ(p.w().TimerMenu1->Mode(), 0);
         EXPECT_EQ(Finestra2().Width(), 90);
         EXPECT_FALSE(Finestra2().Visible());
         EXPECT_EQ(p.w().Fin2Top, 200);
         EXPECT_EQ(p.w().Fin2Left, 300);
         EXPECT_FALSE(p.w().FrecciaAppunti->Value());
         EXPECT_TRUE(p.ui.TransparencyCalls().empty());
       }},
      {"one screen: off-screen top and left become 100", {{4, "800"}, {5, "1100"}}, [](Program& p) {
         EXPECT_EQ(p.w().Top(), 100);
         EXPECT_EQ(p.w().Left(), 100);
       }},
      {"one screen: the edge itself stays", {{4, "768"}, {5, "1024"}}, [](Program& p) {
         EXPECT_EQ(p.w().Top(), 768);
         EXPECT_EQ(p.w().Left(), 1024);
       }},
      {"two screens: nothing is checked", {{4, "800"}, {5, "1100"}, {25, "900"}}, [](Program& p) {
         EXPECT_EQ(p.w().Top(), 800);
         EXPECT_EQ(p.w().Left(), 1100);
         EXPECT_EQ(p.w().Fin2Top, 900);
       }, true},
      {"mini top 0 becomes 70, off screen 100", {{25, "0"}}, [](Program& p) {
         EXPECT_EQ(p.w().Fin2Top, 70);
       }},
      {"mini top off screen", {{25, "900"}, {26, "2000"}}, [](Program& p) {
         EXPECT_EQ(p.w().Fin2Top, 100);
         EXPECT_EQ(p.w().Fin2Left, 100);
       }},
      {"mini size 0 x 0 gives 90 x 64", {{20, "0"}, {21, "0"}}, [](Program&) {
         EXPECT_EQ(Finestra2().Width(), 90);
         EXPECT_EQ(Finestra2().Height(), 64);
       }},
      {"mini size 0 x 50 stays", {{20, "0"}, {21, "50"}}, [](Program&) {
         EXPECT_EQ(Finestra2().Width(), 0);
         EXPECT_EQ(Finestra2().Height(), 50);
       }},
      {"mini size negative reads as 0", {{20, "-40"}, {21, "-1"}}, [](Program&) {
         EXPECT_EQ(Finestra2().Width(), 90);
         EXPECT_EQ(Finestra2().Height(), 64);
       }},
      {"unknown look keeps the application's", {{3, "ovale"}, {6, "500"}}, [](Program& p) {
         EXPECT_TRUE(AspettoTastierastandard().Checked());
         EXPECT_FALSE(AspettoTastieraestesa().Checked());
         EXPECT_FALSE(p.w().Tasto(0)->Visible());
         EXPECT_EQ(p.w().Width(), 468);  // 500 snapped to 13 x 36
       }},
      {"reduced look, any case", {{3, "RIDOTTA"}, {6, "290"}}, [](Program& p) {
         EXPECT_TRUE(AspettoTastieraridotta().Checked());
         EXPECT_FALSE(AspettoTastierastandard().Checked());
         EXPECT_EQ(p.w().Width(), 290);
         EXPECT_FALSE(p.w().Tasto(67)->Visible());
         EXPECT_FALSE(p.w().TastoOpt2->Visible());
       }},
      {"a width no window has: the look's narrowest keyboard", {{6, "-20"}}, [](Program& p) {
         EXPECT_EQ(p.w().Width(), 484);
       }},
      {"group names", {{17, "Classe 3A"}}, [](Program& p) { EXPECT_EQ(p.w().GruppoSel, "Classe 3A"); }},
      {"group none", {{17, "none"}}, [](Program& p) { EXPECT_EQ(p.w().GruppoSel, "none"); }},
      {"group empty", {{17, ""}}, [](Program& p) { EXPECT_EQ(p.w().GruppoSel, "none"); }},
      {"group ..", {{17, ".."}}, [](Program& p) { EXPECT_EQ(p.w().GruppoSel, "none"); }},
      {"group path", {{17, "../../etc"}}, [](Program& p) { EXPECT_EQ(p.w().GruppoSel, "none"); }},
      {"group control", {{17, "a\tb"}}, [](Program& p) { EXPECT_EQ(p.w().GruppoSel, "none"); }},
      {"flags are stored as written", {{7, "ACCESO"}, {9, "forse"}}, [](Program& p) {
         EXPECT_EQ(p.w().SuonoTasto, "ACCESO");
         EXPECT_EQ(p.w().EvidenziaTasto, "forse");
       }},
      {"numbers: sign, fraction, overflow", {{8, "+12.7"}, {12, "-3"}, {19, "1e20"}, {13, "&h10"}},
       [](Program& p) {
         EXPECT_EQ(p.w().volumeclick, 12);
         EXPECT_EQ(p.w().TempoMenuContestuali, -3);
         EXPECT_EQ(p.w().TempoFinestraScomparsa, 2147483647);
         EXPECT_EQ(p.w().TolleranzaMenu, 16);
       }},
      {"periods", {{29, "1500"}, {33, "700.9"}, {34, "50"}}, [](Program& p) {
         EXPECT_EQ(p.w().TimerAutoClick->Period(), 1500);
         EXPECT_EQ(p.w().TimerRitardoInizioMultiClick->Period(), 700);
         EXPECT_EQ(p.w().TimerMultiClick->Period(), 50);
       }},
      {"periods of 0 or less keep the design period", {{29, "0"}, {33, "-600"}, {34, "x"}},
       [](Program& p) {
         EXPECT_EQ(p.w().TimerAutoClick->Period(), 2000);
         EXPECT_EQ(p.w().TimerRitardoInizioMultiClick->Period(), 600);
         EXPECT_EQ(p.w().TimerMultiClick->Period(), 200);
       }},
      {"long press on starts its watch", {{11, "acceso"}}, [](Program& p) {
         EXPECT_EQ(p.w().TimerMenu1->Mode(), 2);
       }},
      {"toolbar row on", {{27, "acceso"}}, [](Program& p) {
         EXPECT_TRUE(p.w().FrecciaToolbar->Value());
         EXPECT_TRUE(p.w().TastoPREF->Visible());
         EXPECT_EQ(p.w().Height(), 7 * 24 + 16);
       }},
      {"toolbar row other than acceso", {{27, "si"}}, [](Program& p) {
         EXPECT_FALSE(p.w().FrecciaToolbar->Value());
         EXPECT_FALSE(p.w().TastoPREF->Visible());
       }},
      {"notes area open: the triangle opens, the keys set the height", {{2, "aperta"}, {1, "400"}},
       [](Program& p) {
         EXPECT_TRUE(p.w().FrecciaAppunti->Value());
         EXPECT_EQ(p.w().Height(), 6 * 24 + 16);
       }},
      {"transparent keyboard", {{14, "acceso"}, {15, "120"}}, [](Program& p) {
         EXPECT_EQ(p.w().NTrasparenza, 120);
         ASSERT_FALSE(p.ui.TransparencyCalls().empty());
         EXPECT_EQ(p.ui.TransparencyCalls().back().window, &p.w());
         EXPECT_EQ(p.ui.TransparencyCalls().back().level, 120);
       }},
      {"self-minimising with a shared place", {{18, "acceso"}}, [](Program& p) {
         EXPECT_TRUE(p.w().Visible());  // the keyboard is neither shown nor hidden here
         EXPECT_TRUE(Finestra2().Visible());
         EXPECT_EQ(Finestra2().Top(), 50);
         EXPECT_EQ(Finestra2().Left(), 60);
       }},
      {"self-minimising with a place of its own", {{18, "acceso"}, {22, "acceso"}, {23, "70"},
                                                   {24, "80"}}, [](Program& p) {
         EXPECT_EQ(p.w().Top(), 70);
         EXPECT_EQ(p.w().Left(), 80);
         EXPECT_TRUE(Finestra2().Visible());
         EXPECT_EQ(Finestra2().Top(), 200);
         EXPECT_EQ(Finestra2().Left(), 300);
         // The application's fade start ran before the file was read.
         EXPECT_EQ(p.w().TimerTraspOFF->Mode(), 0);
       }},
  };
  // clang-format on
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreferenceLines lines = SoundLines();
    for (auto& [n, text] : c.lines) lines[n - 1] = text;
    prefs.write(kPreferencesFileName, Join(lines));
    std::vector<gui::ScreenInfo> screens{gui::ScreenInfo{}};
    if (c.two_screens) screens.push_back(kSecondScreen);
    Program p(screens);
    p.Start();
    c.check(p);
  }
}

TEST_F(StartupTest, DamagedFilesGiveSoundValues) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  const std::string long_line(5 * 1024 * 1024, '9');
  struct Case {
    const char* name;
    std::string text;
    std::function<void(Program&)> check;
  };
  auto sound = [](Program& p) {
    EXPECT_TRUE(AspettoTastieraestesa().Checked());
    EXPECT_EQ(p.w().Width(), 528);
    EXPECT_EQ(p.w().Left(), 60);
    EXPECT_EQ(p.w().MultiClick, "acceso");
    EXPECT_EQ(p.w().TimerMultiClick->Period(), 200);
  };
  // What a short file gives: the lines past its end read as empty.
  auto short_file = [](Program& p) {
    EXPECT_TRUE(p.w().FrecciaAppunti->Value());  // an empty line 2 is not "diretta"
    EXPECT_EQ(Finestra2().Width(), 90);
    EXPECT_EQ(Finestra2().Height(), 64);
    EXPECT_EQ(p.w().Fin2Top, 70);
    EXPECT_EQ(p.w().TempoMenuContestuali, 0);
    EXPECT_EQ(p.w().MultiClick, "");
    EXPECT_EQ(p.w().GruppoSel, "none");
    EXPECT_EQ(p.w().TimerAutoClick->Period(), 2000);
    EXPECT_EQ(p.w().TimerMultiClick->Period(), 200);
  };
  auto width = [](Look look, int expected) {
    return [look, expected](Program& p) {
      EXPECT_EQ(AspettoTastieraestesa().Checked(), look == Look::Extended);
      EXPECT_EQ(AspettoTastierastandard().Checked(), look == Look::Standard);
      EXPECT_EQ(AspettoTastieraridotta().Checked(), look == Look::Reduced);
      EXPECT_EQ(p.w().Width(), expected);
      EXPECT_GT(p.w().Ltasto, 16);
    };
  };
  // A height no window can have, with the notes area open (line 2 not "diretta").
  auto no_height = [](Program& p) {
    EXPECT_EQ(p.w().AltezzaFinAppunti, 0);
    EXPECT_EQ(p.w().Height(), 6 * 24 + 16);
  };
  const std::string zeros310(310, '0'), zeros323(323, '0');
  const Case cases[] = {
      {"LF", Join(SoundLines(), "\n"), sound},
      {"CRLF", Join(SoundLines(), "\r\n"), sound},
      {"CR", Join(SoundLines(), "\r"), sound},
      {"no end on the last line", Join(SoundLines()).substr(0, Join(SoundLines()).size() - 1),
       sound},
      {"34 lines and a huge tail", Join(SoundLines()) + std::string(8 * 1024 * 1024, 'x'), sound},
      {"empty", "", short_file},
      {"three lines", "305\naperta\nestesa\n",
       [&](Program& p) {
         short_file(p);
         EXPECT_TRUE(AspettoTastieraestesa().Checked());
       }},
      {"binary", binary, [](Program& p) { EXPECT_TRUE(p.w().Visible()); }},
      {"one huge line", long_line,
       [](Program& p) {
         EXPECT_EQ(p.w().AltezzaFinAppunti, p.w().MaxHeight());  // the tallest it can be
         EXPECT_EQ(p.w().Width(), 396);
       }},
      {"height of the smallest Integer", SoundFileWith({{1, "-2147483648"}, {2, "aperta"}}),
       no_height},
      {"height saturated at the smallest Integer",
       SoundFileWith({{1, "-99999999999"}, {2, "aperta"}}), no_height},
      {"height past the tallest window", SoundFileWith({{1, "99999999999"}, {2, "aperta"}}),
       [](Program& p) {
         EXPECT_EQ(p.w().AltezzaFinAppunti, p.w().MaxHeight());
         EXPECT_EQ(p.w().Height(), 6 * 24 + 16);
       }},
      // Too narrow for the file's look reads as no width: the application's 400, snapped, or the
      // narrowest keyboard of the look where that is wider.
      {"width 1", SoundFileWith({{6, "1"}}), width(Look::Extended, 484)},
      {"width 4", SoundFileWith({{6, "4"}}), width(Look::Extended, 484)},
      {"width 44", SoundFileWith({{6, "44"}}), width(Look::Extended, 484)},
      {"width 100", SoundFileWith({{6, "100"}}), width(Look::Extended, 484)},
      {"extended just too narrow", SoundFileWith({{6, "483"}}), width(Look::Extended, 484)},
      {"extended at its narrowest", SoundFileWith({{6, "484"}}), width(Look::Extended, 484)},
      {"standard just too narrow", SoundFileWith({{3, "standard"}, {6, "359"}}),
       width(Look::Standard, 396)},
      {"standard at its narrowest", SoundFileWith({{3, "standard"}, {6, "360"}}),
       width(Look::Standard, 360)},
      {"reduced just too narrow", SoundFileWith({{3, "ridotta"}, {6, "289"}}),
       width(Look::Reduced, 377)},  // 396 snapped to 13 x 29
      {"reduced at its narrowest", SoundFileWith({{3, "ridotta"}, {6, "290"}}),
       width(Look::Reduced, 290)},
      {"no look named: the application's", SoundFileWith({{3, "ovale"}, {6, "100"}}),
       width(Look::Standard, 396)},
      // Found by fuzzing the window manager's reports: a resize below the look's minimum left a
      // keyboard (and a line 6) narrower than the next start would read.
      {"extended look resized by the window manager to 450", SoundFileWith({}),
       [](Program& p) {
         p.ui.ResizeByUser(p.w(), 450, p.w().Height());
         EXPECT_EQ(p.w().Width(), 484);  // held at the look's minimum, 500, then snapped
       }},
      // Long numbers read by their value: 1e-324 is below the smallest Double, 1e309 past the
      // largest.
      {"volume of 1e-324", SoundFileWith({{8, "0." + zeros323 + "1"}}),
       [](Program& p) { EXPECT_EQ(p.w().volumeclick, 0); }},
      {"delay of 1e309", SoundFileWith({{19, "1" + zeros310 + "e-1"}}),
       [](Program& p) { EXPECT_EQ(p.w().TempoFinestraScomparsa, 2147483647); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prefs.write(kPreferencesFileName, c.text);
    std::string written;
    {
      Program p;
      p.Start();
      c.check(p);
      // Whatever the file held, every key is sized and coded.
      EXPECT_EQ(p.w().Tasto(26)->keycode, "00");
      p.application().Quit();
      written = prefs.read(kPreferencesFileName);
    }
    // What the program wrote it reads back as the same settings.
    {
      Program again;
      again.Start();
      again.application().Quit();
    }
    EXPECT_EQ(prefs.read(kPreferencesFileName), written);
  }
}

TEST_F(StartupTest, EveryWidthTheProgramLeavesReadsBackAsItselfAtTheNextStart) {
  // What can set the keyboard's width: the window manager, the look, size and Other commands.
  struct Action {
    std::string name;
    std::function<void(Program&)> act;
  };
  std::vector<Action> actions;
  for (int width : {0, 352, 375, 450, 483, 499, 527, 9999}) {
    actions.push_back({"window manager " + std::to_string(width),
                       [width](Program& p) { p.ui.ResizeByUser(p.w(), width, p.w().Height()); }});
  }
  for (const char* item :
       {"AspettoTastieraestesa", "AspettoTastierastandard", "AspettoTastieraridotta",
        "KeyboardSmallSize", "KeyboardMidSize", "KeyboardLargeSize"}) {
    actions.push_back({item, [item](Program& p) { ASSERT_TRUE(p.ui.ChooseMenu(item)); }});
  }
  for (const char* typed : {"", "350", "450", "99999"}) {
    actions.push_back({std::string("Other \"") + typed + "\"", [typed](Program& p) {
                         ASSERT_TRUE(p.ui.ChooseMenu("KeyboardOther"));
                         AltraDimensione().EditFieldDimFont->UserType(typed);
                         ASSERT_TRUE(p.ui.Key(AltraDimensione(), gui::Key::Return));
                       }});
  }
  struct Start {
    const char* look;
    const char* width;
  };
  // Each look at its narrowest, where a change of look or width is most likely to go under.
  const Start starts[] = {{"estesa", "484"}, {"standard", "360"}, {"ridotta", "290"}};
  for (const Start& start : starts) {
    for (const Action& action : actions) {
      SCOPED_TRACE(std::string(start.look) + " " + start.width + ", " + action.name);
      prefs.write(kPreferencesFileName, SoundFileWith({{3, start.look}, {6, start.width}}));
      int left = 0;
      {
        Program p;
        p.Start();
        action.act(p);
        left = p.w().Width();
        // On the checked look's grid, and no narrower than its minimum snapped to that grid.
        struct LookWidths {
          gui::MenuItem& (*item)();
          int columns, min_width;
        };
        for (const LookWidths& l : {LookWidths{&AspettoTastieraestesa, 44, 500},
                                    LookWidths{&AspettoTastierastandard, 36, 375},
                                    LookWidths{&AspettoTastieraridotta, 29, 290}}) {
          if (!l.item().Checked()) continue;
          EXPECT_EQ(left % l.columns, 0) << left;
          EXPECT_GE(left, l.min_width - l.min_width % l.columns);
          break;
        }
        p.application().Quit();
      }
      const std::string look_line = WrittenLines().at(2);
      EXPECT_EQ(WrittenLines().at(5), std::to_string(left));
      Program again;
      again.Start();
      EXPECT_EQ(again.w().Width(), left);
      again.application().Quit();
      EXPECT_EQ(WrittenLines().at(2), look_line);
    }
  }
}

TEST_F(StartupTest, FirstStartWithoutFileOrGroupsFolder) {
  Program p;
  p.Start();
  EXPECT_TRUE(fs::is_directory(prefs / "Gruppi"));
  ASSERT_TRUE(p.application().CartellaGruppi);
  EXPECT_EQ(p.application().CartellaGruppi->AbsolutePath(), (prefs / "Gruppi").string());
  EXPECT_TRUE(p.ui.TransparencyCalls().empty());
  EXPECT_EQ(p.w().TimerMenu1->Mode(), 0);
  EXPECT_EQ(p.w().TempoMenuContestuali, 5);
  EXPECT_EQ(p.w().TimerAutoClick->Period(), 2000);
  EXPECT_EQ(p.w().TimerRitardoInizioMultiClick->Period(), 600);
  EXPECT_EQ(p.w().TimerMultiClick->Period(), 200);
  EXPECT_EQ(p.w().Fin2Top, 0);
  EXPECT_EQ(p.w().SuonoTasto, "");
  EXPECT_EQ(p.w().MultiClick, "acceso");
  // The look the application's Open checked, at its width.
  EXPECT_TRUE(AspettoTastierastandard().Checked());
  EXPECT_EQ(p.w().Width(), 396);
  EXPECT_TRUE(p.w().Visible());
  EXPECT_EQ(Finestra2().Top(), p.w().Top());
  EXPECT_EQ(Finestra2().Left(), p.w().Left());
  EXPECT_FALSE(Finestra2().Visible());
  EXPECT_EQ(Finestra2().Width(), 82);  // its design size
}

TEST_F(StartupTest, MissingPreferencesFolderIsMadeForTheGroupsAndTheSettings) {
  const fs::path folder = prefs / "config";
  ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  {
    Program p;
    p.Start();
    EXPECT_TRUE(fs::is_directory(folder / "Gruppi"));
    p.application().Quit();
  }
  EXPECT_TRUE(fs::is_regular_file(folder / kPreferencesFileName));
}

TEST_F(StartupTest, ExistingGroupsItemIsLeftAsItIs) {
  prefs.write("Gruppi", "not a folder");
  Program p;
  p.Start();
  EXPECT_TRUE(fs::is_regular_file(prefs / "Gruppi"));
  EXPECT_EQ(prefs.read("Gruppi"), "not a folder");
  ASSERT_TRUE(p.application().CartellaGruppi);
  EXPECT_EQ(p.application().CartellaGruppi->Name(), "Gruppi");
}

TEST_F(StartupTest, FileThatCannotBeOpenedCountsAsAbsent) {
  fs::create_directory(File());  // a folder where the file should be
  Program p;
  p.Start();
  EXPECT_EQ(p.w().TempoMenuContestuali, 5);
  EXPECT_EQ(p.w().SuonoTasto, "");
  EXPECT_EQ(p.w().Width(), 396);
}

// Changes a started keyboard the way its commands and the preferences window would.
void ChangeSettings(Program& p) {
  AspettoTastieraestesa().SetChecked(false);
  AspettoTastierastandard().SetChecked(false);
  AspettoTastieraridotta().SetChecked(true);
  p.w().FaiTastieraRidotta();
  p.w().SetWidth(319);  // snaps to 11 x 29
  p.w().SetTop(33);
  p.w().SetLeft(44);
  p.w().Parla = "Acceso";
  p.w().SuonoTasto = "forse";
  p.w().volumeclick = 80;
  p.w().EffettoScomparsa = "acceso";
  p.w().Fin2Top = 250;
  p.w().Fin2Left = 260;
  p.w().Fin2Width = 100;
  p.w().Fin2Height = 70;
  p.w().GruppoSel = "Gruppo 1";
  p.w().TimerMultiClick->SetPeriod(150);
  p.w().TimerAutoClick->SetPeriod(1200);
}

TEST_F(StartupTest, SettingsAreKeptByQuitAndByClosingTheKeyboard) {
  for (bool by_quit : {true, false}) {
    SCOPED_TRACE(by_quit ? "File > Quit" : "close box");
    fs::remove(File());
    {
      Program p;
      p.Start();
      ChangeSettings(p);
      if (by_quit) {
        p.application().Chiudi = true;
        EXPECT_TRUE(p.application().Quit());
      } else {
        EXPECT_TRUE(p.ui.CloseByUser(p.w()));
        EXPECT_TRUE(p.application().Quitting());
      }
    }
    const std::vector<std::string> expected = {
        "0",      "diretta", "ridotta", "33",     "44",     "319", "spento", "80",       "spento",
        "acceso", "spento",  "5",       "0",      "spento", "0",   "spento", "Gruppo 1", "acceso",
        "0",      "100",     "70",      "spento", "33",     "44",  "250",    "260",      "spento",
        "spento", "1200",    "spento",  "0",      "acceso", "600", "150"};
    EXPECT_EQ(WrittenLines(), expected);
    // Only the file and the groups folder: no temporary file left behind.
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(prefs.path())) names.insert(e.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"Gruppi", kPreferencesFileName}));

    Program again;
    again.Start();
    EXPECT_TRUE(AspettoTastieraridotta().Checked());
    EXPECT_EQ(again.w().Width(), 319);
    EXPECT_EQ(again.w().Ltasto, 22);
    EXPECT_EQ(again.w().Top(), 33);
    EXPECT_EQ(again.w().Left(), 44);
    EXPECT_EQ(again.w().Parla, "acceso");
    EXPECT_EQ(again.w().SuonoTasto, "spento");
    EXPECT_EQ(again.w().volumeclick, 80);
    EXPECT_EQ(again.w().GruppoSel, "Gruppo 1");
    EXPECT_EQ(again.w().Fin2Top, 250);
    EXPECT_EQ(again.w().Fin2Left, 260);
    EXPECT_EQ(again.w().TimerMultiClick->Period(), 150);
    EXPECT_EQ(again.w().TimerAutoClick->Period(), 1200);
    EXPECT_TRUE(Finestra2().Visible());  // self-minimising, at the keyboard's place
    EXPECT_EQ(Finestra2().Top(), 33);
  }
}

// The flag lines; in round b a flag is on when bit b of its place in this list (from 1) is set, so
// any two flags differ in some round.
constexpr int kFlagLines[] = {7, 9, 10, 11, 14, 16, 18, 22, 27, 28, 30, 32};

// A text of `word` with the letters picked by the bits of `variant` in capitals.
std::string Capitalised(std::string word, int variant) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (variant & (1 << i)) word[i] = static_cast<char>(word[i] - 'a' + 'A');
  }
  return word;
}

TEST_F(StartupTest, EveryLineGoesToItsOwnSettingAndComesBackOnItsOwnLine) {
  // Every line different from every other: numbers of their own, and each flag in a case of its
  // own ("aCceso", "SPento"), which start-up keeps as it reads it.
  struct Read {
    int line;
    std::function<std::string(KeyboardWindow&)> setting;
  };
  auto n = [](int v) { return std::to_string(v); };
  // clang-format off
  const Read reads[] = {
      {1,  [&](KeyboardWindow& w) { return n(w.AltezzaFinAppunti); }},
      {6,  [&](KeyboardWindow& w) { return n(w.Width()); }},
      {7,  [](KeyboardWindow& w) { return w.SuonoTasto; }},
      {8,  [&](KeyboardWindow& w) { return n(w.volumeclick); }},
      {9,  [](KeyboardWindow& w) { return w.EvidenziaTasto; }},
      {10, [](KeyboardWindow& w) { return w.Parla; }},
      {11, [](KeyboardWindow& w) { return w.MenuContestualiAttivi; }},
      {12, [&](KeyboardWindow& w) { return n(w.TempoMenuContestuali); }},
      {13, [&](KeyboardWindow& w) { return n(w.TolleranzaMenu); }},
      {14, [](KeyboardWindow& w) { return w.TrasparenzaAttiva; }},
      {15, [&](KeyboardWindow& w) { return n(w.LivelloTrasparenza); }},
      {16, [](KeyboardWindow& w) { return w.TrasparenzaGraduale; }},
      {17, [](KeyboardWindow& w) { return w.GruppoSel; }},
      {18, [](KeyboardWindow& w) { return w.EffettoScomparsa; }},
      {19, [&](KeyboardWindow& w) { return n(w.TempoFinestraScomparsa); }},
      {20, [&](KeyboardWindow&) { return n(Finestra2().Width()); }},
      {21, [&](KeyboardWindow&) { return n(Finestra2().Height()); }},
      {22, [](KeyboardWindow& w) { return w.Fin2Libera; }},
      {25, [&](KeyboardWindow& w) { return n(w.Fin2Top); }},
      {26, [&](KeyboardWindow& w) { return n(w.Fin2Left); }},
      {27, [](KeyboardWindow& w) { return w.ToolbarAttiva; }},
      {28, [](KeyboardWindow& w) { return w.AutoClick; }},
      {29, [&](KeyboardWindow& w) { return n(static_cast<int>(w.TimerAutoClick->Period())); }},
      {30, [](KeyboardWindow& w) { return w.TrasparenzaFinRidotte; }},
      {31, [&](KeyboardWindow& w) { return n(w.LivelloTrasparenzaFinRidotte); }},
      {32, [](KeyboardWindow& w) { return w.MultiClick; }},
      {33, [&](KeyboardWindow& w) { return n(static_cast<int>(w.TimerRitardoInizioMultiClick->Period())); }},
      {34, [&](KeyboardWindow& w) { return n(static_cast<int>(w.TimerMultiClick->Period())); }},
  };
  // clang-format on
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PreferenceLines file = {"301", "diretta", "ridotta", "40", "50",  "348", "",    "81",        "",
                            "",    "",        "12",      "13", "",    "150", "",    "Gruppo 17", "",
                            "190", "120",     "70",      "",   "230", "240", "250", "260",       "",
                            "",    "1290",    "",        "31", "",    "633", "134"};
    PreferenceLines expected = file;
    bool own_place = false;
    for (int i = 0; i < std::ssize(kFlagLines); ++i) {
      const bool on = (i + 1) & (1 << round);
      file[kFlagLines[i] - 1] = Capitalised(on ? "acceso" : "spento", i + 1);
      expected[kFlagLines[i] - 1] = on ? "acceso" : "spento";
      if (kFlagLines[i] == 22) own_place = on;
    }
    prefs.write(kPreferencesFileName, Join(file));
    {
      Program p;
      p.Start();
      for (const Read& r : reads)
        EXPECT_EQ(r.setting(p.w()), file[r.line - 1]) << "line " << r.line;
      EXPECT_TRUE(AspettoTastieraridotta().Checked());
      EXPECT_FALSE(AspettoTastierastandard().Checked());
      // The keyboard's place: lines 4 and 5, or 23 and 24 with a mini window of its own place.
      EXPECT_EQ(p.w().Top(), own_place ? 230 : 40);
      EXPECT_EQ(p.w().Left(), own_place ? 240 : 50);
      p.application().Quit();
    }
    // Lines 4 and 5 and lines 23 and 24 both hold where the keyboard stood.
    for (int line : {4, 23}) expected[line - 1] = own_place ? "230" : "40";
    for (int line : {5, 24}) expected[line - 1] = own_place ? "240" : "50";
    const std::vector<std::string> want(expected.begin(), expected.end());
    EXPECT_EQ(WrittenLines(), want);
  }
}

TEST_F(StartupTest, UnsafeGroupNameIsWrittenAsNone) {
  {
    Program p;
    p.Start();
    p.w().GruppoSel = "../../escape";
    p.application().Quit();
  }
  EXPECT_EQ(WrittenLines().at(16), "none");
  EXPECT_FALSE(fs::exists(prefs.path().parent_path() / "escape"));
}

TEST_F(StartupTest, ApplicationOpenRunsBeforeTheKeyboardsSoTheSavedLookAndWidthWin) {
  PreferenceLines lines = SoundLines();
  lines[17] = "acceso";  // self-minimising: the application's fade start does not see it yet
  prefs.write(kPreferencesFileName, Join(lines));
  Program p;
  p.Start();
  EXPECT_TRUE(AspettoTastieraestesa().Checked());
  EXPECT_FALSE(AspettoTastierastandard().Checked());
  EXPECT_EQ(p.w().Width(), 528);
  EXPECT_TRUE(KeyboardSmallSize().Checked());
  EXPECT_EQ(p.w().MinWidth(), 500);  // the file's look's minimum
  EXPECT_EQ(p.w().TimerTraspOFF->Mode(), 0);
  EXPECT_TRUE(p.w().Visible());
}

TEST_F(StartupTest, FontSubmenuHoldsOneItemPerFont) {
  const std::string design = [] {
    Program p;
    return FontNomeFont(0)->Text();
  }();
  const std::vector<std::vector<std::string>> font_lists = {
      {}, {"DejaVu Sans"}, {"DejaVu Sans", "Liberation Serif", "Noto Mono"}};
  for (const auto& fonts : font_lists) {
    SCOPED_TRACE(std::to_string(fonts.size()) + " fonts");
    Program p;
    p.ui.SetFonts(fonts);
    p.Start();
    ASSERT_NE(FontNomeFont(0), nullptr);
    EXPECT_EQ(FontNomeFont(0)->Text(), fonts.empty() ? design : fonts[0]);
    for (size_t i = 1; i < fonts.size(); ++i) {
      ASSERT_NE(FontNomeFont(static_cast<int>(i)), nullptr) << i;
      EXPECT_EQ(FontNomeFont(static_cast<int>(i))->Text(), fonts[i]);
      EXPECT_FALSE(FontNomeFont(static_cast<int>(i))->Checked());
    }
    EXPECT_EQ(FontNomeFont(static_cast<int>(std::max<size_t>(fonts.size(), 1))), nullptr);
  }
}

TEST_F(StartupTest, TheKeyboardShowsWithoutWaitingForTheFontsAndTheMenusAreReadWithThem) {
  const std::vector<std::string> fonts = {"DejaVu Sans", "Liberation Serif", "Noto Mono"};
  struct Reader {
    const char* name;
    std::function<void(Program&)> read;
  };
  const Reader readers[] = {
      {"menus prepared to show", [](Program& p) { p.application().EnableMenuItemsPass(); }},
      {"a font chosen", [](Program& p) { EXPECT_TRUE(p.ui.ChooseMenu("FontNomeFont", 2)); }},
      {"a shortcut", [](Program& p) { p.ui.Shortcut("Cmd+Z"); }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    Program p;
    p.ui.SetFonts(fonts);
    p.ui.HoldFonts(true);  // still being read
    p.Start();
    EXPECT_TRUE(p.w().Visible());
    EXPECT_EQ(p.ui.FontWaits(), 0);
    r.read(p);
    for (size_t i = 0; i < fonts.size(); ++i) {
      ASSERT_NE(FontNomeFont(static_cast<int>(i)), nullptr) << i;
      EXPECT_EQ(FontNomeFont(static_cast<int>(i))->Text(), fonts[i]);
    }
    EXPECT_EQ(FontNomeFont(3), nullptr);
    // Filled once: the next reading adds nothing.
    p.application().EnableMenuItemsPass();
    EXPECT_EQ(Menu().Find("AppuntiFont")->Count(), 3);
  }
}

using AppOpenTest = KeyboardTest;

TEST_F(AppOpenTest, OpenGivesTheStandardLookSmallSizeAndShowsTheKeyboard) {
  Start();
  EXPECT_TRUE(StileNormale().Checked());
  EXPECT_TRUE(Dimensionepunti14().Checked());
  EXPECT_TRUE(AspettoTastierastandard().Checked());
  EXPECT_FALSE(AspettoTastieraestesa().Checked());
  EXPECT_FALSE(AspettoTastieraridotta().Checked());
  EXPECT_TRUE(KeyboardSmallSize().Checked());
  EXPECT_FALSE(KeyboardMidSize().Checked());
  EXPECT_EQ(w().MinWidth(), 375);
  EXPECT_EQ(w().Width(), 396);
  // The sizing pass after the minimum size sets the keyboard's own height and minimum height.
  EXPECT_EQ(w().Height(), 148);
  EXPECT_EQ(w().MinHeight(), 136);
  EXPECT_FALSE(w().Tasto(0)->Visible());
  EXPECT_TRUE(w().Visible());
  EXPECT_EQ(w().TimerTraspOFF->Mode(), 0);
  EXPECT_EQ(w().TimerTraspON->Mode(), 0);
}

TEST_F(AppOpenTest, SelfMinimisingAtOpenStartsTheFadeOut) {
  w().EffettoScomparsa = "acceso";
  w().r = 9;
  w().TimerTraspON->SetMode(2);
  application().Open();
  EXPECT_EQ(w().r, 0);
  EXPECT_EQ(w().TimerTraspON->Mode(), 0);
  EXPECT_EQ(w().TimerTraspOFF->Mode(), 2);
}

TEST_F(AppOpenTest, EnableMenuItemsAsksForTheTenCommandsOnlyWhileAKeyboardIsUpAlone) {
  Start();
  const std::set<std::string> ten = {"ApplePreferenze",        "AspettoTastierastandard",
                                     "AspettoTastieraestesa",  "AspettoTastieraridotta",
                                     "KeyboardSmallSize",      "KeyboardMidSize",
                                     "KeyboardLargeSize",      "KeyboardOther",
                                     "TastieraAggiornaLayout", "FileQuit"};
  struct Row {
    bool about, keyboard, mini, preferences, enables;
  };
  const Row rows[] = {
      {false, true, false, false, true}, {false, false, true, false, true},
      {false, true, true, false, true},  {false, false, false, false, false},
      {true, true, false, false, false}, {true, false, true, false, false},
      {false, true, false, true, false}, {false, false, true, true, false},
  };
  // The first preparation of the menus makes hidden About and preferences windows.
  EXPECT_EQ(gui::Existing<AboutWindow>(), nullptr);
  EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
  application().EnableMenuItems();
  ASSERT_NE(gui::Existing<AboutWindow>(), nullptr);
  ASSERT_NE(gui::Existing<PreferencesWindow>(), nullptr);
  EXPECT_FALSE(Info().Visible());
  EXPECT_FALSE(Preferenze().Visible());

  for (const Row& r : rows) {
    const std::string where = std::string("about ") + (r.about ? "up" : "down") + ", keyboard " +
                              (r.keyboard ? "up" : "down") + ", mini " + (r.mini ? "up" : "down") +
                              ", preferences " + (r.preferences ? "up" : "down");
    r.about ? Info().Show() : Info().Hide();
    r.keyboard ? w().Show() : w().Hide();
    r.mini ? Finestra2().Show() : Finestra2().Hide();
    r.preferences ? Preferenze().Show() : Preferenze().Hide();
    Menu().ForEach([](gui::MenuItem& item) { item.SetEnabled(false); });
    application().EnableMenuItems();
    std::set<std::string> enabled;
    Menu().ForEach([&](gui::MenuItem& item) {
      if (item.Enabled()) enabled.insert(item.Name());
    });
    EXPECT_EQ(enabled, r.enables ? ten : std::set<std::string>{}) << where;
  }
}

}  // namespace
}  // namespace keyboard::tests
