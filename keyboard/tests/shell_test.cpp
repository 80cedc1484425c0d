// The application shell: start-up order, the menu bar, its accessors and bindings, the About
// window.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "keyboard/construction/resources.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "keyboard/tests/keyboard_fixture.h"

namespace keyboard::tests {
namespace {

using ShellTest = KeyboardTest;

TEST_F(ShellTest, StartUpRunsInOrderAndHoldsTheOpenEventsForTheLoop) {
  EXPECT_EQ(startup_steps(), (std::vector<std::string>{"services", "file type", "application",
                                                       "menu handlers", "default window"}));
  // The application object and its menu bar exist before the window; the window is the default
  // one, built but hidden, its Open waiting for the loop.
  EXPECT_EQ(&App(), &application());
  EXPECT_NE(dynamic_cast<KeyboardMenuBar*>(application().Menus()), nullptr);
  EXPECT_EQ(application().DefaultWindow(), &w());
  EXPECT_EQ(application().Windows().size(), 1u);
  EXPECT_FALSE(w().Visible());
  EXPECT_FALSE(w().Opened());
  const gui::FileType* text = gui::FindFileType("text");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->mac_type, "TEXT");
  EXPECT_EQ(text->mac_creator, "R*ch");
  EXPECT_EQ(text->extensions, "");
  EXPECT_FALSE(application().Chiudi);
  EXPECT_FALSE(application().CartellaGruppi.has_value());
  EXPECT_FALSE(application().CartellaEtichette.has_value());

  Start();
  EXPECT_TRUE(w().Opened());
}

// The menu tree as construction gives it, one line per item, indented by depth:
// Name, class, "Text", shortcut (or "-" when none is set), AutoEnable, Index.
std::string Render(const gui::MenuItem& item, int depth) {
  std::ostringstream out;
  for (int i = 0; i < item.Count(); ++i) {
    const gui::MenuItem& c = item.Item(i);
    const char* kind = "item";
    if (dynamic_cast<const gui::QuitMenuItem*>(&c)) kind = "quit";
    if (dynamic_cast<const gui::PrefsMenuItem*>(&c)) kind = "prefs";
    if (dynamic_cast<const gui::AppleMenuItem*>(&c)) kind = "about";
    out << std::string(depth * 2, ' ') << c.Name() << " " << kind << " \"" << c.Text() << "\" "
        << (c.KeyboardShortcut().empty() ? "none" : c.KeyboardShortcut()) << " "
        << (c.AutoEnable() ? "auto" : "manual") << " " << c.Index() << "\n";
    out << Render(c, depth + 1);
  }
  return out.str();
}

TEST_F(ShellTest, MenuBarIsBuiltAsDesigned) {
  const std::string golden =
      "File item \"File\" none manual -1\n"
      "  ArchivioApri item \"Open\" Cmd+O manual -1\n"
      "  ArchivioRegistra item \"Save\" Cmd+S manual -1\n"
      "  ArchivioRegistracome item \"Save as...\" none manual -1\n"
      "  FileQuit quit \"Quit\" Cmd+Q manual -1\n"
      "  ApplePreferenze prefs \"Preferences...\" none manual -1\n"
      "Edit item \"Edit\" none manual -1\n"
      "  EditUndo item \"Undo\" Cmd+Z manual -1\n"
      "  UntitledMenu5 item \"-\" none manual -1\n"
      "  EditCut item \"Cut\" Cmd+X manual -1\n"
      "  EditCopy item \"Copy\" Cmd+C manual -1\n"
      "  EditPaste item \"Paste\" Cmd+V manual -1\n"
      "Aspetto item \"Keyboard\" none manual -1\n"
      "  AspettoTastieraridotta item \"Reduced\" none manual -1\n"
      "  AspettoTastierastandard item \"Standard\" none manual -1\n"
      "  AspettoTastieraestesa item \"Extended\" none manual -1\n"
      "  UntitledMenu2 item \"-\" none manual -1\n"
      "  KeyboardSmallSize item \"Small Size\" none manual -1\n"
      "  KeyboardMidSize item \"Mid Size\" none manual -1\n"
      "  KeyboardLargeSize item \"Large Size\" none manual -1\n"
      "  KeyboardOther item \"Other...\" none manual -1\n"
      "  UntitledMenu1 item \"-\" none manual -1\n"
      "  TastieraAggiornaLayout item \"Update Layout\" none manual -1\n"
      "  AppleInfo about \"About QB Keyboard\" none auto -1\n"
      "Appunti item \"Extras\" none manual -1\n"
      "  AppuntiFont item \"Font\" none manual -1\n"
      "    FontNomeFont item \"NomeFont\" none manual 0\n"
      "  AppuntiDimensione item \"Size\" none manual -1\n"
      "    Dimensionepunti9 item \"9 pt\" none manual -1\n"
      "    Dimensionepunti10 item \"10 pt\" none manual -1\n"
      "    Dimensionepunti12 item \"12 pt\" none manual -1\n"
      "    Dimensionepunti14 item \"14 pt\" none manual -1\n"
      "    Dimensionepunti18 item \"18 pt\" none manual -1\n"
      "    Dimensionepunti24 item \"24 pt\" none manual -1\n"
      "    DimensioneAltra item \"Other...\" none manual -1\n"
      "  AppuntiStile item \"Style\" none manual -1\n"
      "    StileNormale item \"Normal\" none manual -1\n"
      "    StileGrassetto item \"Bold\" none manual -1\n"
      "    StileCorsivo item \"Italic\" none manual -1\n"
      "    StileSottolineato item \"Underline\" none manual -1\n";
  EXPECT_EQ(Render(Menu(), 0), golden);
  // Nothing is checked until the Open events set the starting marks.
  int checked = 0;
  Menu().ForEach([&](const gui::MenuItem& i) { checked += i.Checked(); });
  EXPECT_EQ(checked, 0);
}

TEST_F(ShellTest, ItemAccessorsFindItemsAnywhereInTheTree) {
  EXPECT_EQ(Dimensionepunti14().Text(), "14 pt");
  EXPECT_EQ(Dimensionepunti14().Parent()->Name(), "AppuntiDimensione");
  EXPECT_EQ(StileSottolineato().Parent()->Name(), "AppuntiStile");
  EXPECT_EQ(AspettoTastieraestesa().Text(), "Extended");
  EXPECT_EQ(ApplePreferenze().Text(), "Preferences...");
  EXPECT_EQ(FileQuit().KeyboardShortcut(), "Cmd+Q");
  ASSERT_NE(FontNomeFont(0), nullptr);
  EXPECT_EQ(FontNomeFont(0)->Text(), "NomeFont");
  EXPECT_EQ(FontNomeFont(1), nullptr);
  // The accessor reads the live tree: a check mark set through it is on the item itself.
  KeyboardSmallSize().SetChecked(true);
  EXPECT_TRUE(Menu().Find("KeyboardSmallSize")->Checked());
}

TEST_F(ShellTest, TheTwentySixCommandsAreBoundByItemName) {
  const std::set<std::string> bound = {"AppleInfo",
                                       "ArchivioApri",
                                       "ArchivioRegistra",
                                       "ArchivioRegistracome",
                                       "DimensioneAltra",
                                       "StileNormale",
                                       "StileGrassetto",
                                       "StileSottolineato",
                                       "StileCorsivo",
                                       "FileQuit",
                                       "AspettoTastieraestesa",
                                       "AspettoTastieraridotta",
                                       "FontNomeFont",
                                       "Dimensionepunti10",
                                       "Dimensionepunti12",
                                       "Dimensionepunti14",
                                       "Dimensionepunti18",
                                       "Dimensionepunti24",
                                       "Dimensionepunti9",
                                       "AspettoTastierastandard",
                                       "TastieraAggiornaLayout",
                                       "KeyboardSmallSize",
                                       "KeyboardMidSize",
                                       "KeyboardLargeSize",
                                       "KeyboardOther",
                                       "ApplePreferenze"};
  ASSERT_EQ(bound.size(), 26u);
  int items = 0;
  Menu().ForEach([&](const gui::MenuItem& i) {
    ++items;
    EXPECT_EQ(application().HasMenuHandler(i.Name()), bound.count(i.Name()) == 1) << i.Name();
  });
  EXPECT_EQ(items, 40);
}

TEST_F(ShellTest, FontClonesJoinTheFontSubmenuAndDispatchWithoutNewBindings) {
  gui::MenuItem* first = FontNomeFont::Install();
  gui::MenuItem* second = FontNomeFont::Install();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Index(), 1);
  EXPECT_EQ(second->Index(), 2);
  EXPECT_EQ(FontNomeFont(2), second);
  const gui::MenuItem& font_menu = *Menu().Find("AppuntiFont");
  ASSERT_EQ(font_menu.Count(), 3);
  EXPECT_EQ(&font_menu.Item(2), second);
  EXPECT_FALSE(second->AutoEnable());
  // The clone runs the font command, bound once by name for every item of that name.
  EXPECT_TRUE(ui.ChooseMenu("FontNomeFont", 2));
  EXPECT_FALSE(ui.ChooseMenu("FontNomeFont", 3));
}

TEST_F(ShellTest, AboutWindowIsBuiltHiddenAndCloseBringsTheKeyboardBack) {
  Start();
  AboutWindow& about = Info();
  EXPECT_FALSE(about.Visible());
  EXPECT_EQ(&Info(), &about);
  EXPECT_EQ(about.ControlCount(), 8);
  EXPECT_EQ(about.Title(), "About");
  EXPECT_EQ(about.Width(), 333);
  EXPECT_EQ(about.Height(), 518);
  EXPECT_EQ(about.StaticText2->Text(), "QB Keyboard");
  EXPECT_EQ(about.StaticText3->Text(), "Version 1.0");
  EXPECT_EQ(about.ImageWell1->Image(), QBIcon1());
  EXPECT_NE(about.ImageWell1->Image(), nullptr);
  // The contact block lies between the version line and the web address.
  EXPECT_GE(about.StaticText1->Top(), about.StaticText3->Top() + about.StaticText3->Height());
  EXPECT_LE(about.StaticText1->Top() + about.StaticText1->Height(), about.StaticText4->Top());
  EXPECT_EQ(about.PushButton1->Caption(), "Close");

  // As the About command leaves things: both keyboard windows hidden, About shown.
  w().Hide();
  about.Show();
  ui.Click(*about.PushButton1);
  EXPECT_EQ(gui::Existing<AboutWindow>(), nullptr);
  EXPECT_TRUE(w().Visible());
  EXPECT_EQ(application().FrontWindow(), &w());
  EXPECT_FALSE(Finestra2().Visible());
  // The next use builds a fresh, hidden one.
  EXPECT_NE(&Info(), nullptr);
  EXPECT_FALSE(Info().Visible());
}

TEST_F(ShellTest, MiniAndPreferencesWindowsAreBuiltHiddenOnFirstUse) {
  // The keyboard window's start-up places the mini window, so it exists once started.
  EXPECT_EQ(gui::Existing<MiniWindow>(), nullptr);
  Start();
  MiniWindow& mini = Finestra2();
  EXPECT_FALSE(mini.Visible());
  EXPECT_EQ(mini.Width(), 82);
  EXPECT_EQ(mini.Height(), 64);
  EXPECT_EQ(mini.Frame(), 7);
  EXPECT_EQ(mini.StaticText1->Text(), "ZOOM");
  EXPECT_EQ(&Finestra2(), &mini);

  EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
  PreferencesWindow& prefs = Preferenze();
  EXPECT_FALSE(prefs.Visible());
  EXPECT_EQ(prefs.Title(), "Preferences");
  EXPECT_EQ(prefs.Width(), 533);
  EXPECT_EQ(prefs.Height(), 504);
  EXPECT_FALSE(prefs.primavolta);
  EXPECT_EQ(&Preferenze(), &prefs);
}

}  // namespace
}  // namespace keyboard::tests
