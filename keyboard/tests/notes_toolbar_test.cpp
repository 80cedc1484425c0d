// The notes document (saving into real files in a temporary folder, speaking it, its triangle) and
// the toolbar row's buttons.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/edit_field.h"
#include "gui/folder_item.h"
#include "gui/text_stream.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/tests/typing_fixture.h"
#include "testing/ramfs_dir.h"
#include "testing/temp_dir.h"

namespace keyboard::tests {
namespace {

using Log = std::vector<std::string>;

// Each test begins with unsaved notes of ten characters in two styles and a folder of its own.
// TestoCambiato is set by hand, so a test can tell a save that clears it from one that leaves it.
class NotesTest : public TypingTest {
 protected:
  NotesTest() {
    gui::StyleRun plain{"Ciao ", {}};
    gui::StyleRun bold{"mondo", {}};
    bold.style.bold = true;
    bold.style.size = 18;
    runs = {plain, bold};
    w().CampoTesto->SetStyledText(runs);
    w().TestoCambiato = true;
  }
  // The styled text a file gives when read back into a field.
  std::vector<gui::StyleRun> Reload(const std::string& path) {
    gui::EditField field;
    field.SetStyled(true);
    // An EXPECT, because gtest's ASSERT macros work only in functions that return void.
    EXPECT_TRUE(gui::FolderItem(path).OpenStyledEditField(field)) << path;
    return field.StyledText();
  }

  testing_support::TempDir docs;
  std::vector<gui::StyleRun> runs;
};

TEST_F(NotesTest, FirstSaveAsksForAFileNamesTheWindowAndLaterSavesWriteThereWithoutAsking) {
  const std::string path = docs / "Doc QBKeyboard";
  const std::string title = w().Title();
  ui.AnswerSaveDialog(path);
  w().RegistraFile();
  ASSERT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_TRUE(ui.Dialogs()[0].save);
  EXPECT_EQ(ui.Dialogs()[0].file_type, "text");
  EXPECT_EQ(ui.Dialogs()[0].default_name, "Doc QBKeyboard");
  EXPECT_EQ(docs.read("Doc QBKeyboard"), "Ciao mondo");  // any editor reads the text
  // The bytes on disk are the bare text, so the styles compared here come from the file's
  // user.gui.styles attribute, the one a later test writes by hand.
  EXPECT_EQ(Reload(path), runs);
  EXPECT_EQ(w().Title(), "Doc QBKeyboard");
  ASSERT_TRUE(w().Documento.has_value());
  EXPECT_EQ(w().Documento->AbsolutePath(), path);
  EXPECT_FALSE(w().TestoCambiato);

  // Emptied text and the old title make the second save visible: the file must turn empty, while a
  // title set again by the save would no longer match.
  w().CampoTesto->SetText("");
  w().SetTitle(title);
  w().RegistraFile();
  EXPECT_EQ(ui.Dialogs().size(), 1u);
  EXPECT_EQ(docs.read("Doc QBKeyboard"), "");  // an empty document
  EXPECT_EQ(w().Title(), title);               // a save into the document keeps the title
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NotesTest, CancelledDialogWritesNothingAndLeavesTheDocumentUnset) {
  const std::string title = w().Title();
  ui.AnswerSaveDialog(std::nullopt);
  w().RegistraFile();
  EXPECT_FALSE(w().Documento.has_value());
  EXPECT_EQ(w().Title(), title);
  // The notes still count as changed, since no file holds them yet.
  EXPECT_TRUE(w().TestoCambiato);
  EXPECT_TRUE(std::filesystem::is_empty(docs.path()));
}

TEST_F(NotesTest, SaveThatFailsSaysSoAndChangesNeitherTitleNorDocumentNorWhatIsInPlace) {
  // A folder that is not empty already has the chosen name, so a file can neither be opened for
  // writing nor renamed into place there.
  docs.write("Cartella/dentro.txt", "resta");
  const std::string title = w().Title();
  ui.AnswerSaveDialog((docs / "Cartella").string());
  w().RegistraFile();
  EXPECT_EQ(ui.Messages(), (Log{"Can't save the notes as \"Cartella\"."}));
  // Had the failed name been kept, the next save would go straight to it without asking and fail
  // again.
  EXPECT_FALSE(w().Documento.has_value());
  EXPECT_EQ(w().Title(), title);
  EXPECT_TRUE(w().TestoCambiato);
  EXPECT_EQ(docs.read("Cartella/dentro.txt"), "resta");

  // The next save asks again, and a good answer saves.
  ui.AnswerSaveDialog((docs / "Note").string());
  w().RegistraFile();
  EXPECT_EQ(ui.Dialogs().size(), 2u);
  EXPECT_EQ(w().Title(), "Note");
  EXPECT_FALSE(w().TestoCambiato);
}

TEST_F(NotesTest, NotesLongerThanADocumentOpensAreNotSavedAndThoseAsLongOpenWhole) {
  // The limit is the reader's own constant, so a save that succeeds gives a file that can be
  // opened again in full.
  const size_t max = gui::TextInputStream::kMaxBytes;
  const std::string path = docs / "Note";
  ui.AnswerSaveDialog(path);
  // This first save sets the document; the two below write to the same path without a dialog.
  w().RegistraFile();
  ASSERT_TRUE(ui.Messages().empty());
  // One byte over the limit: the save is refused, the earlier ten characters stay in the file and
  // the changed flag stays up.
  w().CampoTesto->SetText(std::string(max + 1, 'x'));
  w().TestoCambiato = true;
  w().RegistraFile();
  EXPECT_EQ(ui.Messages(), (Log{"Can't save the notes as \"Note\"."}));
  EXPECT_TRUE(w().TestoCambiato);
  EXPECT_EQ(docs.read("Note"), "Ciao mondo");
  const std::string longest(max, 'y');
  w().CampoTesto->SetText(longest);
  w().RegistraFile();
  EXPECT_EQ(ui.Messages().size(), 1u);
  EXPECT_FALSE(w().TestoCambiato);
  EXPECT_EQ(Reload(path), w().CampoTesto->StyledText());
  EXPECT_EQ(docs.read("Note"), longest);
}

TEST_F(NotesTest, WithoutExtendedAttributesTheNotesAreSavedAsTheirTextAndTheSaveSucceeds) {
  testing_support::RamfsDir ramfs;
  // The test cannot go on without a file system that refuses user attributes, so a ramfs that
  // failed to come up stops it with its reason.
  ASSERT_TRUE(ramfs.ok()) << ramfs.error();
  const std::string path = ramfs.path() / "Doc QBKeyboard";
  ui.AnswerSaveDialog(path);
  w().RegistraFile();
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_EQ(w().Title(), "Doc QBKeyboard");
  ASSERT_TRUE(w().Documento.has_value());
  EXPECT_FALSE(w().TestoCambiato);
  // With the styles lost, the two runs come back as one run of default style.
  EXPECT_EQ(Reload(path), (std::vector<gui::StyleRun>{{"Ciao mondo", {}}}));
  // Saving again into the document, too.
  w().CampoTesto->SetText("again");
  w().TestoCambiato = true;
  w().RegistraFile();
  EXPECT_TRUE(ui.Messages().empty());
  EXPECT_FALSE(w().TestoCambiato);
  EXPECT_EQ(Reload(path), (std::vector<gui::StyleRun>{{"again", {}}}));
}

TEST_F(NotesTest, StyleDataThatDoesNotFitTheTextOpensAsPlainText) {
  const std::string path = docs / "Strano";
  docs.write("Strano", "abc");
  // Against the three characters of abc, the first fields count 999999, 2 and -1; the remaining
  // row counts 3 but has a broken percent escape and a size too large for a double.
  for (const char* attr : {"999999\tSystem\t12\t---\t0,0,0\n", "2\tSystem\t12\tbi\t0,0,0\n",
                           "3\t%zz\t1e999\t---\t0,0,0\n", "-1\tSystem\t12\t---\t0,0,0\n"}) {
    // Flags of 0 create the attribute or replace the one from the round before, and the length
    // leaves out the closing zero byte.
    ASSERT_EQ(::setxattr(path.c_str(), "user.gui.styles", attr, std::strlen(attr), 0), 0);
    auto back = Reload(path);
    // An ASSERT, because back[0] is read next. One run means the style data was dropped as a whole
    // and not used in part.
    ASSERT_EQ(back.size(), 1u) << attr;
    EXPECT_EQ(back[0].text, "abc") << attr;
  }
}

TEST_F(NotesTest, SpeakTextReadsTheSelectionOrElseTheWholeTextAsWords) {
  // Positions count from 0: in Ciao mondo, start 5 and length 3 cover m, o and n.
  w().CampoTesto->SetSelStart(5);
  w().CampoTesto->SetSelLength(3);
  w().tastoLeggi_Action(*w().tastoLeggi);
  EXPECT_EQ(journal.log, (Log{"say mon"}));
  const Log& e = fakes.speech.events();
  EXPECT_NE(std::find(e.begin(), e.end(), "channel 1 numbers literal off"), e.end());
  EXPECT_NE(std::find(e.begin(), e.end(), "channel 1 characters literal off"), e.end());

  w().CampoTesto->SetSelLength(0);
  w().tastoLeggi_Action(*w().tastoLeggi);
  EXPECT_EQ(journal.log.back(), "say Ciao mondo");
  EXPECT_EQ(ui.Beeps(), 0);

  // Two different failures, first no channel and then a channel that will not speak. The first is
  // lifted before the second, so each is met alone and gives one beep and no message.
  fakes.speech.set_no_channel(true);
  w().tastoLeggi_Action(*w().tastoLeggi);
  fakes.speech.set_no_channel(false);
  fakes.speech.set_speak_fails(true);
  w().tastoLeggi_Action(*w().tastoLeggi);
  EXPECT_EQ(ui.Beeps(), 2);
  EXPECT_TRUE(ui.Messages().empty());
}

TEST_F(NotesTest, ClickInTheNotesBringsTheKeyboardToTheFront) {
  EXPECT_FALSE(w().CampoTesto_MouseDown(*w().CampoTesto, 3, 3));
  EXPECT_EQ(front.brought.size(), 1u);
}

TEST_F(NotesTest, TriangleOpensAtTheKeptHeightAndClosesToTheKeyboardsOwn) {
  w().FinestraMINI = true;  // keeps the sizing pass out: only the triangle sizes the window
  w().Ltasto = 22;
  auto& triangle = *w().FrecciaAppunti;
  triangle.SetValue(true);
  w().FrecciaAppunti_Action(triangle);
  // The height of a first opening. The 260 set below is stored in AltezzaFinAppunti on closing and
  // used for the next opening.
  EXPECT_EQ(w().Height(), 200);
  w().SetHeight(260);
  triangle.SetValue(false);
  w().FrecciaAppunti_Action(triangle);
  EXPECT_EQ(w().Height(), 148);
  EXPECT_EQ(w().AltezzaFinAppunti, 260);
  triangle.SetValue(true);
  w().FrecciaAppunti_Action(triangle);
  EXPECT_EQ(w().Height(), 260);
  w().ToolbarAttiva = "acceso";
  triangle.SetValue(false);
  w().FrecciaAppunti_Action(triangle);
  // With the toolbar on, the closed height has one more row of Ltasto: 148 + 22 = 170.
  EXPECT_EQ(w().Height(), 170);
  EXPECT_EQ(journal.log, (Log(4, "click 50")));
}

TEST_F(NotesTest, HeightSetByTheTriangleIsTakenBackByTheSizingPass) {
  // The window raises Resized for a height set from code, and the pass keeps the keyboard's own
  // height: standard look at 396 pixels, Ltasto 22.
  ASSERT_EQ(w().Height(), 148);
  auto& triangle = *w().FrecciaAppunti;
  triangle.SetValue(true);
  w().FrecciaAppunti_Action(triangle);
  // Without FinestraMINI set, the 200 of an opening does not last: the pass has put back 148 by
  // the time the handler returns.
  EXPECT_EQ(w().Height(), 148);
  EXPECT_EQ(w().Ltasto, 22);
}

class ToolbarTest : public TypingTest {
 protected:
  ToolbarTest() {
    // The row is on screen only with the toolbar on, as start-up sets it from the preferences:
    // the sizing pass then places it above the keys.
    w().ToolbarAttiva = "acceso";
    w().RidimensionaTastiera();
    for (gui::BevelButton* b : {w().tastoCopia, w().tastoSelTutto, w().tastoIncolla,
                                w().tastoTaglia, static_cast<gui::BevelButton*>(w().TastoPREF)})
      EXPECT_TRUE(b->Visible()) << b->Name();
    journal.clear();
  }
};

TEST_F(ToolbarTest, EditButtonsPostCommandShortcutsAndKeepTheLatches) {
  struct Row {
    // A pointer to member, so the table names buttons without needing the window; w() supplies it
    // at the click.
    gui::BevelButton* KeyboardWindow::*button;
    const char* key;
  };
  const Row rows[] = {{&KeyboardWindow::tastoCopia, "press 08"},
                      {&KeyboardWindow::tastoSelTutto, "press 00"},
                      {&KeyboardWindow::tastoIncolla, "press 09"},
                      {&KeyboardWindow::tastoTaglia, "press 07"}};
  for (const Row& row : rows) {
    journal.clear();
    ui.Click(*(w().*row.button));
    EXPECT_EQ(journal.log, (Log{"down 37", row.key, "up 37", "click 50"})) << row.key;
  }

  // Shift and Command are latched by clicks. The copy that follows posts the same four events as
  // before, with no Shift added, and both latches stay on afterwards.
  ui.Click(*w().TastoShift1);
  ui.Click(*w().TastoCom1);
  journal.clear();
  ui.Click(*w().tastoCopia);
  EXPECT_EQ(journal.log, (Log{"down 37", "press 08", "up 37", "click 50"}));
  EXPECT_TRUE(w().ShiftPremuto && w().CommandPremuto && w().TastoCom2->Value());
  EXPECT_EQ(w().KeycodeTastiModificatori, 512);
}

TEST_F(ToolbarTest, PrefKeyAppliesTheLevelWhenTransparentAndShowsOnePreferencesWindow) {
  ui.Click(*w().TastoPREF);
  EXPECT_TRUE(Preferenze().Visible());
  // The address is kept to show later that the second click reuses the window and does not build
  // another.
  PreferencesWindow* first = &Preferenze();
  first->SetLeft(3000);  // off the keyboard, so the next click lands on the Pref key again

  w().TrasparenzaAttiva = "acceso";
  w().LivelloTrasparenza = 120;
  w().NTrasparenza = 120;
  // The window already exists (creating it fills it from the settings, which sets levels of its
  // own): only the Pref key's level is new.
  const size_t before = ui.TransparencyCalls().size();
  ui.Click(*w().TastoPREF);
  ASSERT_EQ(ui.TransparencyCalls().size(), before + 1);
  EXPECT_EQ(ui.TransparencyCalls()[before].window, &w());
  EXPECT_EQ(ui.TransparencyCalls()[before].level, 120);
  EXPECT_EQ(&Preferenze(), first);
  EXPECT_EQ(journal.log, (Log{"click 50", "click 50"}));
}

TEST_F(ToolbarTest, HighlightFollowsThePointerOnlyWhenOn) {
  ui.Hover(*w().tastoCopia);
  EXPECT_FALSE(w().tastoCopia->Value());
  w().EvidenziaTasto = "acceso";
  ui.Hover(*w().TastoPREF);
  EXPECT_TRUE(w().TastoPREF->Value());
  ui.Hover(*w().tastoTaglia);
  EXPECT_FALSE(w().TastoPREF->Value());
  EXPECT_TRUE(w().tastoTaglia->Value());
}

TEST_F(ToolbarTest, TriangleSwitchesTheRowOffAndOnWithAClickEach) {
  w().ToolbarAttiva = "acceso";
  auto& triangle = *w().FrecciaToolbar;
  ASSERT_EQ(w().Height(), 170);  // Ltasto 22, one row more than the keys
  // Measured with the row shown, so that the later positions can be checked as a shift of one row,
  // 22 pixels, and back.
  const int copy_top = w().tastoCopia->Top();
  const int key_top = w().Tasto(26)->Top();
  triangle.SetValue(false);
  w().FrecciaToolbar_Action(triangle);
  EXPECT_EQ(w().ToolbarAttiva, "spento");
  EXPECT_FALSE(w().tastoCopia->Visible());
  EXPECT_FALSE(w().Separator1->Visible());
  EXPECT_EQ(w().Height(), 148);
  EXPECT_EQ(w().Tasto(26)->Top(), key_top - 22);
  triangle.SetValue(true);
  w().FrecciaToolbar_Action(triangle);
  EXPECT_EQ(w().ToolbarAttiva, "acceso");
  EXPECT_TRUE(w().tastoCopia->Visible());
  EXPECT_TRUE(w().Separator1->Visible());
  EXPECT_EQ(w().tastoCopia->Top(), copy_top);
  EXPECT_EQ(w().Tasto(26)->Top(), key_top);
  EXPECT_EQ(w().Height(), 170);
  EXPECT_EQ(journal.log, (Log{"click 50", "click 50"}));
}

}  // namespace
}  // namespace keyboard::tests
