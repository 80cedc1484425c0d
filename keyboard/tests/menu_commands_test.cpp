// The menu commands: the notes document, text style, look, size, About, Preferences, Quit, and
// the other-size dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/shell/AltraDimensione.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "keyboard/tests/keyboard_fixture.h"

namespace keyboard::tests {
namespace {

// Puts the keyboard on screen and offers shortcuts to the notes field and the point-size marks.
// The tests set a known state, choose a command through ui.ChooseMenu or call its handler on
// application(), then read the windows, the notes and the check marks back. Answers to file
// dialogs and steps for modal loops are scripted before the command that needs them, because that
// command runs them before it returns. Each test gets a fresh fixture, but the rows of a loop
// inside a test share one program, so every loop puts back what it depends on.
class MenuCommandsTest : public KeyboardTest {
 protected:
  // Tests that expect the keyboard still visible after a command rely on this Show().
  MenuCommandsTest() {
    Start();
    w().Show();
  }

  gui::EditField& notes() { return *w().CampoTesto; }

  // Notes text with all of it selected, in the given style.
  void SelectedText(const std::string& text, bool styled) {
    // The text goes in before SelectAll, since the style setters after it act on the selection
    // only.
    notes().SetText(text);
    notes().SelectAll();
    notes().SetSelBold(styled);
    notes().SetSelItalic(styled);
    notes().SetSelUnderline(styled);
  }

  // Smallest size first. The order decides which digit of SizeMarks() stands for which size, so 14
  // points alone reads "000100".
  std::vector<gui::MenuItem*> SizeItems() {
    return {&Dimensionepunti9(),  &Dimensionepunti10(), &Dimensionepunti12(),
            &Dimensionepunti14(), &Dimensionepunti18(), &Dimensionepunti24()};
  }
  // The check marks of the six point sizes, "1" for checked.
  std::string SizeMarks() {
    std::string out;
    for (gui::MenuItem* item : SizeItems()) out += item->Checked() ? '1' : '0';
    return out;
  }
};

// ---- the notes document

TEST_F(MenuCommandsTest, OpenLoadsTheDocumentAndAdoptsIt) {
  prefs.write("notes/Lesson", "first line\nsecond");
  // Scripted first, because the dialog opens and is answered inside ChooseMenu.
  ui.AnswerOpenDialog((prefs / "notes/Lesson").string());
  // Marked as changed so that the check for false below proves that opening cleared the flag.
  w().TestoCambiato = true;
  ASSERT_TRUE(ui.ChooseMenu("ArchivioApri"));

  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_FALSE(ui.Dialogs()[0].save);
  EXPECT_EQ(ui.Dialogs()[0].file_type, "text");
  EXPECT_EQ(notes().Text(), "first line\nsecond");
  // The title is the file's own name, while Documento keeps the whole path.
  EXPECT_EQ(w().Title(), "Lesson");
  ASSERT_TRUE(w().Documento.has_value());
  EXPECT_EQ(w().Documento->AbsolutePath(), (prefs / "notes/Lesson").string());
  EXPECT_FALSE(w().TestoCambiato);
  EXPECT_TRUE(w().Visible());
}

TEST_F(MenuCommandsTest, OpenBringsTheKeyboardBackAsItWasShownAndChangesNothingWhenCancelled) {
  // The self-minimising setting, and which of the two windows must be showing once the dialog is
  // gone: the full keyboard or the mini one in Finestra2, never both.
  struct Row {
    const char* self_minimising;
    bool keyboard_after;
    bool mini_after;
  };
  // "ACCESO" must act like "acceso", so the setting is compared without regard to case. An empty
  // setting counts as off.
  for (const Row& row : {Row{"spento", true, false}, Row{"acceso", false, true},
                         Row{"ACCESO", false, true}, Row{"", true, false}}) {
    SCOPED_TRACE(row.self_minimising);
    // The row before may have left the mini window up in place of the keyboard, so both are put
    // back first.
    w().Show();
    Finestra2().Hide();
    w().EffettoScomparsa = row.self_minimising;
    notes().SetText("kept");
    // No file "Old" is written here. Only its path is compared afterwards, so it need not exist.
    w().Documento = gui::FolderItem((prefs / "Old").string());
    w().SetTitle("Old");
    w().TestoCambiato = true;

    // No value means the user cancelled. The text, document, title and changed flag must then all
    // stay as set above.
    ui.AnswerOpenDialog(std::nullopt);
    ASSERT_TRUE(ui.ChooseMenu("ArchivioApri"));

    EXPECT_EQ(w().Visible(), row.keyboard_after);
    EXPECT_EQ(Finestra2().Visible(), row.mini_after);
    EXPECT_EQ(notes().Text(), "kept");
    EXPECT_EQ(w().Documento->AbsolutePath(), (prefs / "Old").string());
    EXPECT_EQ(w().Title(), "Old");
    EXPECT_TRUE(w().TestoCambiato);
  }
}

TEST_F(MenuCommandsTest, AFileThatCannotBeLoadedIsNotAdoptedAsTheDocument) {
  // Writing a file inside it is what makes "folder" a directory, so the two choices are a path
  // with nothing there and a path that is no file.
  prefs.write("folder/inside", "x");
  for (std::string chosen : {(prefs / "missing").string(), (prefs / "folder").string()}) {
    SCOPED_TRACE(chosen);
    notes().SetText("unsaved words");
    w().Documento = gui::FolderItem((prefs / "Old").string());
    w().SetTitle("Old");
    // The count runs on across both choices, so it is read afresh and only the one new beep is
    // checked.
    int beeps = ui.Beeps();

    ui.AnswerOpenDialog(chosen);
    ASSERT_TRUE(ui.ChooseMenu("ArchivioApri"));

    EXPECT_EQ(ui.Beeps(), beeps + 1);
    // A failed load must leave the old text in place. Had the field been emptied before the file
    // was read, the unsaved words would be lost.
    EXPECT_EQ(notes().Text(), "unsaved words");
    EXPECT_EQ(w().Documento->AbsolutePath(), (prefs / "Old").string());
    EXPECT_EQ(w().Title(), "Old");
    EXPECT_TRUE(w().Visible());
  }
}

TEST_F(MenuCommandsTest, StyledNotesSurviveASaveAndOpenAndReadPlainAsTheirText) {
  const std::string text = "Bold then plain — ü\nnext line";
  // Two selections get different styles: characters 0 to 3 are "Bold", and the five characters
  // from 10 are "plain".
  notes().SetText(text);
  notes().SetSelStart(0);
  notes().SetSelLength(4);
  // Normal alone is the starting mark, so Bold replaces it and applies. Italic chosen later then
  // joins the checked Bold, yet only the italic flag of the new selection is set.
  StileNormale().SetChecked(true);
  application()._StileGrassetto_Action();
  application()._Dimensionepunti24_Action();
  notes().SetSelStart(10);
  notes().SetSelLength(5);
  application()._StileCorsivo_Action();
  application()._FontNomeFont_Action(2);
  const std::vector<gui::StyleRun> runs = notes().StyledText();
  // Guards the comparison below: with a single run, a save that dropped the styles could still
  // pass.
  ASSERT_GT(runs.size(), 2u);

  gui::FolderItem file((prefs / "Styled").string());
  ASSERT_TRUE(file.SaveStyledEditField(notes()));
  // Replaced so that the runs compared below can only have come from the file.
  notes().SetText("something else");
  ui.AnswerOpenDialog(file.AbsolutePath());
  ASSERT_TRUE(ui.ChooseMenu("ArchivioApri"));

  EXPECT_EQ(notes().StyledText(), runs);
  // The file's own contents are the bare text, with no styling mixed in, so any program that reads
  // plain text can show the notes.
  EXPECT_EQ(prefs.read("Styled"), text);
}

TEST_F(MenuCommandsTest, SaveAsForgetsTheDocumentAndBringsTheKeyboardBack) {
  for (const char* self_minimising : {"spento", "acceso"}) {
    SCOPED_TRACE(self_minimising);
    w().Show();
    Finestra2().Hide();
    w().EffettoScomparsa = self_minimising;
    w().Documento = gui::FolderItem((prefs / "Old").string());
    // No answer scripted: the save dialog is cancelled and the document stays forgotten.
    ASSERT_TRUE(ui.ChooseMenu("ArchivioRegistracome"));
    EXPECT_FALSE(w().Documento.has_value());
    // With self-minimising on, the mini window comes back in place of the keyboard, just as after
    // the open dialog.
    EXPECT_EQ(w().Visible(), !(std::string(self_minimising) == "acceso"));
    EXPECT_EQ(Finestra2().Visible(), (std::string(self_minimising) == "acceso"));
  }
}

// ---- text style

TEST_F(MenuCommandsTest, StyleCommandsFollowTheCheckMarksOfTheThreeStyles) {
  // Marks before and after as "NBIU" (a letter where checked, '-' where not), the item chosen
  // ('B', 'I' or 'U') and what the selection's flag of that style becomes.
  struct Row {
    const char* before;
    char chosen;
    const char* after;
    // False only where the chosen style was checked together with another of the three. "-BI-"
    // with 'B' gives "--I-" and clears bold, while "-B--" with 'B' keeps its mark and sets bold,
    // so choosing the only checked style never turns it off.
    bool flag;
  };
  // clang-format off
  const Row rows[] = {
      {"N---", 'B', "-B--", true},  {"N---", 'I', "--I-", true},  {"N---", 'U', "---U", true},
      {"-B--", 'B', "-B--", true},  {"-B--", 'I', "-BI-", true},  {"-B--", 'U', "-B-U", true},
      {"--I-", 'B', "-BI-", true},  {"--I-", 'I', "--I-", true},  {"--I-", 'U', "--IU", true},
      {"---U", 'B', "-B-U", true},  {"---U", 'I', "--IU", true},  {"---U", 'U', "---U", true},
      {"-BI-", 'B', "--I-", false}, {"-BI-", 'I', "-B--", false}, {"-BI-", 'U', "-BIU", true},
      {"-B-U", 'B', "---U", false}, {"-B-U", 'I', "-BIU", true},  {"-B-U", 'U', "-B--", false},
      {"--IU", 'B', "-BIU", true},  {"--IU", 'I', "---U", false}, {"--IU", 'U', "--I-", false},
      {"-BIU", 'B', "--IU", false}, {"-BIU", 'I', "-B-U", false}, {"-BIU", 'U', "-BI-", false},
      // Normal checked beside a style (a state the commands never leave): choosing a style
      // that is checked alone keeps both.
      {"NB--", 'B', "NB--", true},
  };
  // clang-format on
  auto marks = [] {
    // Builds the same four-place string as the table, so a failure prints directly against its
    // row.
    std::string s = "----";
    if (StileNormale().Checked()) s[0] = 'N';
    if (StileGrassetto().Checked()) s[1] = 'B';
    if (StileCorsivo().Checked()) s[2] = 'I';
    if (StileSottolineato().Checked()) s[3] = 'U';
    return s;
  };
  for (const Row& row : rows) {
    // Each row runs on a selection with all three styles off and again with all on, which shows
    // both that the chosen flag is set outright and that the other two are left as they were.
    for (bool styled : {false, true}) {
      SCOPED_TRACE(std::string(row.before) + " " + row.chosen + (styled ? " styled" : " plain"));
      SelectedText("words", styled);
      // The marks are set by hand and may disagree with the selection. The commands decide from
      // the marks, not from the text's own style.
      StileNormale().SetChecked(row.before[0] == 'N');
      StileGrassetto().SetChecked(row.before[1] == 'B');
      StileCorsivo().SetChecked(row.before[2] == 'I');
      StileSottolineato().SetChecked(row.before[3] == 'U');

      const char* item = row.chosen == 'B'   ? "StileGrassetto"
                         : row.chosen == 'I' ? "StileCorsivo"
                                             : "StileSottolineato";
      ASSERT_TRUE(ui.ChooseMenu(item));

      EXPECT_EQ(marks(), row.after);
      // Only the chosen style may change. For "-BI-" with 'B' on styled text, bold becomes false
      // while italic and underline stay true, although underline was never checked.
      EXPECT_EQ(notes().SelBold(), row.chosen == 'B' ? row.flag : styled);
      EXPECT_EQ(notes().SelItalic(), row.chosen == 'I' ? row.flag : styled);
      EXPECT_EQ(notes().SelUnderline(), row.chosen == 'U' ? row.flag : styled);
    }
  }
}

TEST_F(MenuCommandsTest, NormalChecksItselfAndClearsEveryStyleWhateverTheMarksSaid) {
  // All three styles are on while Normal is already checked. A command that stopped early because
  // of its own mark would leave them on and fail here.
  SelectedText("words", true);
  StileNormale().SetChecked(true);  // marks that disagree with the selection
  ASSERT_TRUE(ui.ChooseMenu("StileNormale"));
  EXPECT_TRUE(StileNormale().Checked());
  EXPECT_FALSE(StileGrassetto().Checked() || StileCorsivo().Checked() ||
               StileSottolineato().Checked());
  EXPECT_FALSE(notes().SelBold() || notes().SelItalic() || notes().SelUnderline());
}

TEST_F(MenuCommandsTest, PointSizeChecksOneSizeAndAlreadyCheckedLeavesTheSelectionAlone) {
  SelectedText("words", false);
  // 20 is none of the six menu sizes, so if the command applied 14 in spite of the mark it would
  // show.
  notes().SetSelTextSize(20);
  Dimensionepunti14().SetChecked(true);
  ASSERT_TRUE(ui.ChooseMenu("Dimensionepunti14"));
  EXPECT_EQ(notes().SelTextSize(), 20);
  EXPECT_EQ(SizeMarks(), "000100");

  struct Row {
    const char* item;
    int points;
    const char* marks;
  };
  for (const Row& row :
       {Row{"Dimensionepunti9", 9, "100000"}, Row{"Dimensionepunti10", 10, "010000"},
        Row{"Dimensionepunti12", 12, "001000"}, Row{"Dimensionepunti14", 14, "000100"},
        Row{"Dimensionepunti18", 18, "000010"}, Row{"Dimensionepunti24", 24, "000001"}}) {
    SCOPED_TRACE(row.item);
    // For the other sizes 14 starts checked and must lose its mark. For its own row it must start
    // unchecked, because a size already checked leaves the selection alone and 14 would never be
    // applied.
    Dimensionepunti14().SetChecked(row.points != 14);
    ASSERT_TRUE(ui.ChooseMenu(row.item));
    EXPECT_EQ(notes().SelTextSize(), row.points);
    EXPECT_EQ(SizeMarks(), row.marks);
  }
}

TEST_F(MenuCommandsTest, FontAppliesAFontOfTheCurrentListAndIgnoresIndicesPastIt) {
  // The index given with FontNomeFont below counts into this list from 0, so 1 is Helvetica and 2
  // is Times.
  ui.SetFonts({"System", "Helvetica", "Times"});
  FontNomeFont::Install();
  // Filling the menu a second time must not shift the items: each index still has to name the same
  // font.
  FontNomeFont::Install();
  SelectedText("words", false);

  ASSERT_TRUE(ui.ChooseMenu("FontNomeFont", 1));
  EXPECT_EQ(notes().SelTextFont(), "Helvetica");
  EXPECT_TRUE(FontNomeFont(1)->Checked());

  // Already checked: the selection keeps its own font.
  notes().SetSelTextFont("Courier");
  ASSERT_TRUE(ui.ChooseMenu("FontNomeFont", 1));
  EXPECT_EQ(notes().SelTextFont(), "Courier");

  ASSERT_TRUE(ui.ChooseMenu("FontNomeFont", 2));
  EXPECT_EQ(notes().SelTextFont(), "Times");
  EXPECT_FALSE(FontNomeFont(0)->Checked());
  EXPECT_FALSE(FontNomeFont(1)->Checked());
  EXPECT_TRUE(FontNomeFont(2)->Checked());

  // A font uninstalled since the menu was filled: its item names no font any more.
  ui.SetFonts({"System", "Helvetica"});
  // Times left this item checked. Without clearing it, the command would do nothing merely because
  // of the mark, and the missing font would not be tested.
  FontNomeFont(2)->SetChecked(false);
  notes().SetSelTextFont("Courier");
  ASSERT_TRUE(ui.ChooseMenu("FontNomeFont", 2));
  EXPECT_EQ(notes().SelTextFont(), "Courier");
  // An index past the list changes neither the selection nor the marks, so the menu never shows a
  // font that was not applied.
  EXPECT_FALSE(FontNomeFont(2)->Checked());
}

// ---- look and size

TEST_F(MenuCommandsTest, LookCommandsSetMinimumsMarksAndShownKeysAndRestartTheFade) {
  // Keys each look leaves off the screen: the numeric keypad, and in the reduced look also the
  // navigation block, F13 to F15 and the right-hand Command and Option.
  const std::vector<int> keypad = {49, 50, 51, 52, 53, 54, 55, 56, 57,
                                   58, 59, 60, 61, 62, 63, 0,  76};
  const std::vector<int> reduced_only = {67, 66, 65, 64, 91, 92, 82, 83, 84};
  // What each look must lead to. The width is a whole number of columns, and the two flags tell
  // whether the keypad keys and the reduced_only keys stay on screen.
  struct Row {
    const char* item;
    int min_width;
    int columns;
    const char* marks;  // extended, standard, reduced
    bool keypad_shown, navigation_shown;
  };
  const Row rows[] = {{"AspettoTastieraestesa", 500, 44, "100", true, true},
                      {"AspettoTastierastandard", 375, 36, "010", false, true},
                      {"AspettoTastieraridotta", 290, 29, "001", false, false}};
  for (const char* toolbar : {"spento", "acceso"}) {
    w().ToolbarAttiva = toolbar;
    const bool toolbar_on = std::string(toolbar) == "acceso";
    for (const char* self_minimising : {"spento", "acceso"}) {
      // Every look after every look, itself included.
      for (const Row& from : rows) {
        for (const Row& row : rows) {
          SCOPED_TRACE(std::string(toolbar) + " " + self_minimising + " " + from.item + " then " +
                       row.item);
          // Self-minimising is off while the starting look is chosen, and the tested value is set
          // only afterwards, so the fade state checked below is the work of the second command
          // alone.
          w().EffettoScomparsa = "spento";
          ASSERT_TRUE(ui.ChooseMenu(from.item));
          w().EffettoScomparsa = self_minimising;
          // The opposite of what a restarted fade leaves: r at 0, TimerTraspON at 0 and
          // TimerTraspOFF at 2. Untouched values and reset ones can thus be told apart.
          w().r = 7;
          w().TimerTraspON->SetMode(2);
          w().TimerTraspOFF->SetMode(0);
          KeyboardSmallSize().SetChecked(true);
          // An impossible pitch, so the check on Ltasto proves that it was worked out again even
          // when the look did not change.
          w().Ltasto = -1;

          ASSERT_TRUE(ui.ChooseMenu(row.item));

          EXPECT_EQ(w().MinWidth(), row.min_width);
          // The look's own minimum height comes first; the sizing pass that follows sets the
          // keyboard's for the toolbar state.
          EXPECT_EQ(w().MinHeight(), toolbar_on ? 145 : 136);
          std::string marks;
          for (auto* item :
               {&AspettoTastieraestesa, &AspettoTastierastandard, &AspettoTastieraridotta})
            marks += item().Checked() ? '1' : '0';
          EXPECT_EQ(marks, row.marks);
          EXPECT_TRUE(KeyboardSmallSize().Checked());  // size marks stay

          // The sizing pass ran for the new look: the width snapped to its grid, the pitch and
          // the height from it, and the look's keys placed.
          EXPECT_EQ(w().Width() % row.columns, 0);
          // Never narrower than the look's minimum, snapped (Reduced at 377, then Extended, gave
          // a keyboard 352 wide).
          EXPECT_GE(w().Width(), row.min_width - row.min_width % row.columns);
          // A key is two columns wide. At a width of 484 in the extended look, a column is 484 /
          // 44 = 11 and the pitch 22, which makes the height 6 * 22 + 16 = 148, or 170 with the
          // toolbar's extra row.
          EXPECT_EQ(w().Ltasto, 2 * (w().Width() / row.columns));
          EXPECT_EQ(w().Height(), static_cast<int>((toolbar_on ? 7 : 6) * w().Ltasto + 16));
          EXPECT_EQ(w().Tasto(26)->Height(), static_cast<int>(w().Ltasto));
          for (int i : keypad) EXPECT_EQ(w().Tasto(i)->Visible(), row.keypad_shown) << i;
          EXPECT_EQ(w().TastoEnt->Visible(), row.keypad_shown);
          for (int i : reduced_only) EXPECT_EQ(w().Tasto(i)->Visible(), row.navigation_shown) << i;
          EXPECT_EQ(w().TastoCom2->Visible(), row.navigation_shown);
          EXPECT_EQ(w().TastoOpt2->Visible(), row.navigation_shown);
          // These stay in every look, so the reduced look still has the arrows, the right-hand
          // Control and the space bar.
          for (bottone* kept : {w().TastoSU, w().TastoGIU, w().TastoDESTRA, w().TastoSINISTRA,
                                w().TastoContr2, w().TastoSpazio})
            EXPECT_TRUE(kept->Visible()) << kept->Name();
          EXPECT_EQ(w().tastoCopia->Visible(), toolbar_on);

          // Only a self-minimising keyboard restarts its fade. Otherwise the values set before the
          // command must still be there.
          bool fades = (std::string(self_minimising) == "acceso");
          EXPECT_EQ(w().r, fades ? 0 : 7);
          EXPECT_EQ(w().TimerTraspON->Mode(), fades ? 0 : 2);
          EXPECT_EQ(w().TimerTraspOFF->Mode(), fades ? 2 : 0);
        }
      }
    }
  }
}

TEST_F(MenuCommandsTest, SizeCommandsSetThePresetWidthOfTheLookAndCheckOneSize) {
  // The preset widths asked for by each look. The extended look has its own three, and the other
  // two share theirs.
  struct Row {
    const char* look;
    int unit_count;  // the keys' layout may snap the width down to a multiple of it
    int small, mid, large;
  };
  const Row rows[] = {{"AspettoTastieraestesa", 44, 500, 650, 800},
                      {"AspettoTastierastandard", 36, 400, 550, 700},
                      {"AspettoTastieraridotta", 29, 400, 550, 700}};
  for (const Row& row : rows) {
    ASSERT_TRUE(ui.ChooseMenu(row.look));
    // Cleared once for each look. None of the three size commands after it may check it again.
    KeyboardOther().SetChecked(false);
    struct Size {
      const char* item;
      int width;
      const char* marks;
    };
    for (const Size& size :
         {Size{"KeyboardSmallSize", row.small, "100"}, Size{"KeyboardMidSize", row.mid, "010"},
          Size{"KeyboardLargeSize", row.large, "001"}}) {
      SCOPED_TRACE(std::string(row.look) + " " + size.item);
      // Moves the width off the presets, so each command has to set it itself and cannot pass on
      // what the one before left.
      w().SetWidth(333);
      ASSERT_TRUE(ui.ChooseMenu(size.item));
      EXPECT_LE(w().Width(), size.width);
      // Snapping takes away less than one column per unit. Small in the extended look asks for 500
      // and gets 11 * 44 = 484, which lies above 500 - 44 = 456.
      EXPECT_GT(w().Width(), size.width - row.unit_count);
      std::string marks;
      for (auto* item : {&KeyboardSmallSize, &KeyboardMidSize, &KeyboardLargeSize})
        marks += item().Checked() ? '1' : '0';
      EXPECT_EQ(marks, size.marks);
      EXPECT_FALSE(KeyboardOther().Checked());
    }
  }
}

// ---- the other-size dialog

TEST_F(MenuCommandsTest, OtherSizeDialogIsBuiltAsDesignedAndShownByBothCommands) {
  ASSERT_TRUE(ui.ChooseMenu("DimensioneAltra"));
  // Existing only looks the dialog up and gives null when there is none, so this proves that the
  // command opened it.
  OtherSizeDialog* d = gui::Existing<OtherSizeDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Title(), "Other size");
  EXPECT_EQ(d->Width(), 194);
  EXPECT_EQ(d->Height(), 114);
  EXPECT_EQ(d->Frame(), 0);
  EXPECT_EQ(d->Placement(), 2);
  EXPECT_TRUE(d->Visible());
  EXPECT_TRUE(d->CloseButton());
  EXPECT_EQ(d->ControlCount(), 4);
  EXPECT_EQ(d->StaticText1->Text(), "Font size:");
  EXPECT_EQ(d->StaticText1->TextAlign(), 2);
  EXPECT_EQ(d->EditFieldDimFont->Text(), "");
  EXPECT_FALSE(d->EditFieldDimFont->MultiLine());
  // As the default button, OK is what the Return key presses. The tests below apply their typed
  // numbers that way.
  EXPECT_TRUE(d->PushButtonOK->Default());
  EXPECT_FALSE(d->PushButtonAnnulla->Cancel());
  EXPECT_TRUE(d->PushButtonOK->LockRight() && d->PushButtonOK->LockBottom());
  EXPECT_FALSE(d->StaticText1->LockRight() || d->EditFieldDimFont->LockBottom());
}

TEST_F(MenuCommandsTest, OtherSizeAppliesTheTypedNumberByItsCaption) {
  // The number is read from the start of the text and stops at the first character that does not
  // fit: "12abc" gives 12 and "12.7" drops its fraction. "&h" starts a hexadecimal number, so
  // "&h2BC" is 700. Text with no number counts as 0. A font size outside 1 to 1000 changes
  // nothing, while a width is never refused, only held to the window's limits.
  struct Row {
    const char* command;
    const char* typed;
    int expected;  // points (-1: nothing changes), or width before the window's limits
  };
  // clang-format off
  const Row rows[] = {
      {"DimensioneAltra", "18",    18},
      {"DimensioneAltra", "",      -1},
      {"DimensioneAltra", "abc",   -1},
      {"DimensioneAltra", "-5",    -1},
      {"DimensioneAltra", "0",     -1},
      {"DimensioneAltra", "12abc", 12},
      {"DimensioneAltra", "&h20",  32},
      {"DimensioneAltra", "12.7",  12},
      {"DimensioneAltra", " 9",    9},
      {"DimensioneAltra", "1000",  1000},
      {"DimensioneAltra", "1001",  -1},
      {"KeyboardOther",   "600",   600},
      {"KeyboardOther",   "18",    18},
      {"KeyboardOther",   "",      0},
      {"KeyboardOther",   "abc",   0},
      {"KeyboardOther",   "-5",    -5},
      {"KeyboardOther",   "612abc", 612},
      {"KeyboardOther",   "&h2BC", 700},
      {"KeyboardOther",   "612.7", 612},
      {"KeyboardOther",   "1e99",  INT_MAX},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.command) + " \"" + row.typed + "\"");
    SelectedText("words", false);
    // Neither 20 nor the mark on 14 set below matches a typed row, so a refused number is told
    // from an applied one by both the size and the marks.
    notes().SetSelTextSize(20);
    for (gui::MenuItem* item : SizeItems()) item->SetChecked(false);
    Dimensionepunti14().SetChecked(true);
    KeyboardMidSize().SetChecked(true);
    w().SetWidth(450);
    const int width = w().Width();  // as the keys' layout snapped it

    ASSERT_TRUE(ui.ChooseMenu(row.command));
    OtherSizeDialog& d = AltraDimensione();
    d.EditFieldDimFont->UserType(row.typed);
    // OK closes the dialog, so d must not be used after this line. The check below looks the
    // window up anew instead.
    ASSERT_TRUE(ui.Key(d, gui::Key::Return));

    EXPECT_EQ(gui::Existing<OtherSizeDialog>(), nullptr) << "the dialog closes";
    EXPECT_TRUE(KeyboardMidSize().Checked());
    if (std::string(row.command) == "DimensioneAltra") {
      bool applied = row.expected > 0;
      EXPECT_EQ(notes().SelTextSize(), applied ? row.expected : 20);
      // A typed size clears all six marks, even for 18, which has a menu item of its own.
      EXPECT_EQ(SizeMarks(), applied ? "000000" : "000100");
      EXPECT_EQ(w().Width(), width);
    } else {
      // Out-of-range widths end at a limit: 0 and -5 give the minimum width, INT_MAX the maximum.
      long bounded = std::clamp<long>(row.expected, w().MinWidth(), w().MaxWidth());
      // The keys' layout may then snap the width down to a multiple of the look's unit count.
      EXPECT_LE(w().Width(), bounded);
      // 44 is the largest column count of the three looks, so this bound holds whichever look is
      // current.
      EXPECT_GT(w().Width(), bounded - 44);
      EXPECT_EQ(notes().SelTextSize(), 20);
      EXPECT_EQ(SizeMarks(), "000100");
    }
  }
}

TEST_F(MenuCommandsTest, ATextSizeTypedIsSavedAndOpenedAgainAsItself) {
  gui::FolderItem file((prefs / "Sized").string());
  // Past 1000, a size the notes are neither drawn at nor read back with: refused, not set.
  const struct {
    const char* typed;
    // The size expected afterwards: the typed one, or the 20 set beforehand where the typed one is
    // refused.
    double set;
  } rows[] = {{"1000", 1000}, {"1001", 20}, {"5000", 20}, {"2147483647", 20}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.typed);
    notes().SetText("small BIG");
    // Selects "BIG", the three characters after "small ", so the notes hold two sizes and the file
    // has to keep them apart.
    notes().SetSelStart(6);
    notes().SetSelLength(3);
    notes().SetSelTextSize(20);
    ASSERT_TRUE(ui.ChooseMenu("DimensioneAltra"));
    AltraDimensione().EditFieldDimFont->UserType(row.typed);
    ASSERT_TRUE(ui.Key(AltraDimensione(), gui::Key::Return));
    // Taken before the save and before the text is replaced, as the reference for what comes back
    // from the file.
    const std::vector<gui::StyleRun> written = notes().StyledText();
    EXPECT_EQ(notes().SelTextSize(), row.set);

    ASSERT_TRUE(file.SaveStyledEditField(notes()));
    notes().SetText("something else");
    ui.AnswerOpenDialog(file.AbsolutePath());
    ASSERT_TRUE(ui.ChooseMenu("ArchivioApri"));
    EXPECT_EQ(notes().StyledText(), written);
  }
}

TEST_F(MenuCommandsTest, OtherSizeDialogIsReusedWithItsTypedTextAndTheNewCaption) {
  ASSERT_TRUE(ui.ChooseMenu("DimensioneAltra"));
  // Kept so that the address can be compared: the second command must change this same window, not
  // close it and open another.
  OtherSizeDialog* first = &AltraDimensione();
  first->EditFieldDimFont->UserType("42");
  ASSERT_TRUE(ui.ChooseMenu("KeyboardOther"));

  EXPECT_EQ(&AltraDimensione(), first);
  EXPECT_EQ(first->StaticText1->Text(), "Keyboard width:");
  // Only the caption changes, so a number typed for the font size now stands as a keyboard width.
  EXPECT_EQ(first->EditFieldDimFont->Text(), "42");
  int dialogs = 0;
  // Counts the dialogs among all open windows, which would also catch a second one that
  // AltraDimensione() does not return.
  for (gui::Window* win : application().Windows())
    dialogs += dynamic_cast<OtherSizeDialog*>(win) != nullptr;
  EXPECT_EQ(dialogs, 1);
}

TEST_F(MenuCommandsTest, CancelAndTheCloseBoxApplyNothingAndTheNextDialogStartsAfresh) {
  for (bool close_box : {false, true}) {
    SCOPED_TRACE(close_box ? "close box" : "Cancel");
    SelectedText("words", false);
    notes().SetSelTextSize(20);
    // The mark on 14 and the size of 20 do not agree, so either one changing shows that the typed
    // 18 was applied.
    Dimensionepunti14().SetChecked(true);
    ASSERT_TRUE(ui.ChooseMenu("DimensioneAltra"));
    OtherSizeDialog& d = AltraDimensione();
    d.EditFieldDimFont->UserType("18");
    if (close_box) {
      ASSERT_TRUE(ui.CloseByUser(d));
    } else {
      d.PushButtonAnnulla->Push();
    }
    EXPECT_EQ(gui::Existing<OtherSizeDialog>(), nullptr);
    EXPECT_EQ(notes().SelTextSize(), 20);
    EXPECT_TRUE(Dimensionepunti14().Checked());

    ASSERT_TRUE(ui.ChooseMenu("KeyboardOther"));
    // A dialog that was closed is not reused: the next starts empty, unlike one still open, which
    // keeps its text.
    EXPECT_EQ(AltraDimensione().EditFieldDimFont->Text(), "");
    // Closed here so that the second round also begins without a dialog.
    AltraDimensione().Close();
  }
}

// ---- About, Update Layout, Preferences, Quit

TEST_F(MenuCommandsTest, AboutHidesBothKeyboardsAndStopsTheFadesOnlyWhenSelfMinimising) {
  for (const char* self_minimising : {"spento", "acceso"}) {
    SCOPED_TRACE(self_minimising);
    w().Show();
    Finestra2().Show();
    w().EffettoScomparsa = self_minimising;
    // Both timers are set going so that stopping them can be seen. They go to 0 only with
    // self-minimising on, while both windows are hidden in either case.
    w().TimerTraspON->SetMode(2);
    w().TimerTraspOFF->SetMode(2);
    ASSERT_TRUE(ui.ChooseMenu("AppleInfo"));
    ASSERT_TRUE(ui.ChooseMenu("AppleInfo"));  // twice: still one window

    EXPECT_FALSE(w().Visible());
    EXPECT_FALSE(Finestra2().Visible());
    EXPECT_TRUE(Info().Visible());
    int abouts = 0;
    for (gui::Window* win : application().Windows())
      abouts += dynamic_cast<AboutWindow*>(win) != nullptr;
    EXPECT_EQ(abouts, 1);
    bool fades = (std::string(self_minimising) == "acceso");
    EXPECT_EQ(w().TimerTraspON->Mode(), fades ? 0 : 2);
    EXPECT_EQ(w().TimerTraspOFF->Mode(), fades ? 0 : 2);
    // With "spento" the command left both timers at 2. They are stopped here so that the button
    // alone accounts for the keyboard's return.
    w().TimerTraspON->SetMode(0);
    w().TimerTraspOFF->SetMode(0);
    ui.Click(*Info().PushButton1);
    EXPECT_TRUE(w().Visible());
  }
}

TEST_F(MenuCommandsTest, PreferencesRunsModallyOverTheVisibleKeyboard) {
  bool ran = false;
  // The step runs inside the modal loop, while ChooseMenu has not yet returned. ran proves that it
  // ran at all, since otherwise its checks would be skipped without a failure.
  ui.WhenModal([&](gui::Window& modal) {
    ran = true;
    EXPECT_EQ(&modal, gui::Existing<PreferencesWindow>());
    EXPECT_TRUE(modal.Visible());
    EXPECT_TRUE(modal.IsModal());
    EXPECT_TRUE(w().Visible());
    // Hiding the window ends the loop and lets ChooseMenu return.
    modal.Hide();
  });
  ASSERT_TRUE(ui.ChooseMenu("ApplePreferenze"));
  EXPECT_TRUE(ran);
  EXPECT_EQ(ui.StarvedModals(), 0);
}

TEST_F(MenuCommandsTest, PreferencesOverAHiddenKeyboardRunsCentredOnTheMainScreen) {
  // One screen of 1280 by 800 whose usable part starts 22 down and is 778 high.
  ui.SetScreens({gui::ScreenInfo{0, 0, 1280, 800, 0, 22, 1280, 778}});
  w().Hide();
  bool ran = false;
  ui.WhenModal([&](gui::Window& modal) {
    ran = true;
    EXPECT_TRUE(modal.IsModal());
    EXPECT_EQ(modal.Left(), (1280 - modal.Width()) / 2);
    // Centred in the usable part, not the whole screen: a window 378 high would have its top at 22
    // + 400 / 2 = 222.
    EXPECT_EQ(modal.Top(), 22 + (778 - modal.Height()) / 2);
    modal.Hide();
  });
  ASSERT_TRUE(ui.ChooseMenu("ApplePreferenze"));
  EXPECT_TRUE(ran);
  EXPECT_FALSE(w().Visible());
}

TEST_F(MenuCommandsTest, PreferencesAskedAgainWhileShownBringsItForwardWithoutASecondLoop) {
  bool returned = false;
  bool returned_before_next_step = false;
  ui.WhenModal([&](gui::Window&) {
    w().Show();  // the keyboard window in front of it
    // The menus take no choice during the loop; the command itself, asked again, starts none.
    EXPECT_FALSE(ui.ChooseMenu("ApplePreferenze"));
    // Calls the handler directly, past the menus, which refuse the choice here. It must return at
    // once and bring the window to the front.
    application()._ApplePreferenze_Action();
    returned = true;
    EXPECT_EQ(application().FrontWindow(), gui::Existing<PreferencesWindow>());
  });
  // Shows whether a second loop began. A nested loop would run this step before the call above
  // came back, with returned still false. In the single loop it runs after the first step has
  // finished.
  ui.WhenModal([&](gui::Window& modal) {
    returned_before_next_step = returned;
    modal.Hide();
  });
  ASSERT_TRUE(ui.ChooseMenu("ApplePreferenze"));
  EXPECT_TRUE(returned_before_next_step);
  EXPECT_EQ(ui.StarvedModals(), 0);
}

TEST_F(MenuCommandsTest, QuitSetsChiudiAndUnwindsARunningModalLoop) {
  bool quit_asked = false;
  ui.WhenModal([&](gui::Window&) {
    EXPECT_FALSE(application().Chiudi);
    // Not from the menus during the loop; as a signal to the program asks it.
    EXPECT_FALSE(ui.ChooseMenu("FileQuit"));
    // The step does not hide the window, so only the quit can end the loop.
    application()._FileQuit_Action();
    quit_asked = true;
  });
  ASSERT_TRUE(ui.ChooseMenu("ApplePreferenze"));
  EXPECT_TRUE(quit_asked);
  EXPECT_TRUE(application().Chiudi);
  EXPECT_TRUE(application().Quitting());
  EXPECT_EQ(ui.StarvedModals(), 0);
  // Quitting takes the preferences window away as well, not just its loop.
  EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
}

// A modal loop (the preferences over the keyboard, a file dialog) leaves the keys that post
// working, so the keyboard types into the modal window; its other keys and the menus wait.
TEST_F(MenuCommandsTest, DuringAModalLoopOnlyTheKeysThatPostAct) {
  // With the key sound on, each key that acts adds one sound, so the count tells acting keys from
  // waiting ones.
  w().SuonoTasto = "acceso";
  w().ToolbarAttiva = "acceso";
  w().RidimensionaTastiera();  // the toolbar row, with the Pref and label keys, on screen
  const size_t clicks = ui.SoundsPlayed().size();
  ui.WhenModal([&](gui::Window& modal) {
    modal.SetTop(w().Top() + w().Height());  // off the keys
    ui.Click(*w().Tasto(26));                // "a"
    ui.Click(*w().TastoShift1);
    ui.Click(*w().TastoRet);
    // One event for each click, in order. Shift is only pressed down, with no release before
    // Return.
    EXPECT_EQ(fakes.key_poster.events(),
              (std::vector<std::string>{"press 00", "down 38", "press 24"}));
    EXPECT_EQ(ui.SoundsPlayed().size(), clicks + 3);

    ui.Click(*w().TastoPREF);
    ui.Click(w().Get<gui::RectControl>("TastoMINI"));
    ui.Click(*w().TastoLabel);
    EXPECT_FALSE(ui.ChooseMenu("AppleInfo"));
    // The count has not moved since the three posting keys: a key that waits is silent as well as
    // without effect.
    EXPECT_EQ(ui.SoundsPlayed().size(), clicks + 3);
    EXPECT_TRUE(w().Visible());
    EXPECT_FALSE(Finestra2().Visible());
    EXPECT_EQ(ui.PopUps(), std::vector<std::string>{});
    EXPECT_FALSE(Info().Visible());
    modal.Hide();
  });
  ASSERT_TRUE(ui.ChooseMenu("ApplePreferenze"));
  EXPECT_EQ(ui.StarvedModals(), 0);
  // Once it has ended they act again.
  ui.Click(*w().TastoLabel);
  EXPECT_EQ(ui.PopUps(), std::vector<std::string>{"TastoLabel"});
}

TEST_F(MenuCommandsTest, QuitSetsChiudiBeforeTheProgramQuits) {
  ASSERT_TRUE(ui.ChooseMenu("FileQuit"));
  EXPECT_TRUE(application().Chiudi);
  EXPECT_TRUE(application().Quitting());
  // With no modal loop to unwind, the windows are already closed when ChooseMenu returns.
  EXPECT_TRUE(application().Windows().empty());
}

}  // namespace
}  // namespace keyboard::tests
