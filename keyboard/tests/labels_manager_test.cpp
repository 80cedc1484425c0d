// The label manager and its sheets on a real store: opening on the current group, the preview, OK,
// the refusals with their warning, and the group and label sheets in both of their modes.
#include <gtest/gtest.h>

#include "gui/dialogs.h"
#include "keyboard/tests/labels_fixture.h"

namespace keyboard::tests {
namespace {

// Each test fills the temporary store, works the label manager through its lists, buttons and
// sheets, and compares rows, captions and files on disk. What the user does in a sheet is queued
// with InSheet or ExpectWarning before the click that brings the sheet up; the steps run in the
// order queued, and a sheet that stays open after a refusal takes the next InSheet step. The group
// selected in the manager and the keyboard's GruppoSel are separate: OK carries the first over to
// the second, and deleting a group sets the second to "none".
TEST_F(LabelManagerTest, OpensOnTheCurrentGroupWithItsVisibleLabels) {
  Label("G1", "b", "B");
  Label("G1", ".hidden", "");
  Label("G1", "a", "A");
  Group("G2");
  struct Case {
    std::string current, caption, selected;
    std::vector<std::string> labels;
  };
  // "g1" finds G1 without regard to case and the caption takes the folder's spelling. "Gone" has
  // no row, so nothing is selected, yet its name stays in the caption.
  const Case cases[] = {
      {"", "none", "", {}},
      {"none", "none", "", {}},
      {"g1", "G1", "G1", {"a", "b"}},
      {"Gone", "Gone", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("GruppoSel: " + c.current);
    // Set before Manager(), because the window chooses its group as it opens.
    w().GruppoSel = c.current;
    auto& m = Manager();
    EXPECT_EQ(m.Title(), "Labels");
    EXPECT_EQ(Rows(*m.ListBox2), (std::vector<std::string>{"G1", "G2"}));
    EXPECT_EQ(m.StaticText1->Text(), c.caption);
    EXPECT_EQ(m.ListBox2->Text(), c.selected);
    EXPECT_EQ(Rows(*m.ListBox1), c.labels);
    EXPECT_FALSE(m.ModificaGruppo);
    EXPECT_FALSE(m.ModificaLabel);
    // Closing any other way than OK leaves the current group alone.
    ui.CloseByUser(m);
    // Also for "g1": opening on G1 does not rewrite the name with the folder's capitals.
    EXPECT_EQ(w().GruppoSel, c.current);
  }
}

TEST_F(LabelManagerTest, OkMakesTheSelectedGroupCurrent) {
  Group("G1");
  Group("G2");
  w().GruppoSel = "G1";
  SelectGroup("G2");
  EXPECT_EQ(Manager().StaticText1->Text(), "G2");
  ui.Click(*Manager().PushButton1);
  EXPECT_EQ(w().GruppoSel, "G2");
  EXPECT_EQ(gui::Existing<LabelManagerWindow>(), nullptr);

  // With no group selected the current group becomes the empty text.
  Manager().ListBox2->SetListIndex(-1);
  EXPECT_EQ(Manager().StaticText1->Text(), "none");
  EXPECT_EQ(Manager().ListBox1->ListCount(), 0);
  ui.Click(*Manager().PushButton1);
  // The caption's "none" is not what OK stores: it takes the empty text of a list without a
  // selection.
  EXPECT_EQ(w().GruppoSel, "");
}

TEST_F(LabelManagerTest, ClickingALabelPreviewsTheFileItShowsWithItsStyles) {
  gui::TextStyle bold;
  bold.bold = true;
  StyledLabel("G", "a", {{"plain ", {}}, {"bold", bold}});
  // Hidden, so row 1 must still lead to "b": an index into the unfiltered folder could pick this
  // file instead.
  Label("G", ".between", "never shown");
  Label("G", "b", "second");
  fs::create_directories(root() / "G" / "c");
  w().GruppoSel = "G";
  auto& m = Manager();
  ASSERT_EQ(Rows(*m.ListBox1), (std::vector<std::string>{"a", "b", "c"}));

  // The label key pointing the shared labels folder elsewhere does not move the preview.
  Label("Other", "x", "other group");
  application().CartellaEtichette = gui::FolderItem((root() / "Other").string());

  ClickRow(*m.ListBox1, 0);
  EXPECT_EQ(m.ListBox1->ListIndex(), 0);
  EXPECT_EQ(m.EditField1->StyledText(),
            (std::vector<gui::StyleRun>{{"plain ", {}}, {"bold", bold}}));
  ClickRow(*m.ListBox1, 1);
  EXPECT_EQ(m.EditField1->Text(), "second");
  ClickRow(*m.ListBox1, 2);  // a folder cannot be loaded: the preview stays
  EXPECT_EQ(m.EditField1->Text(), "second");
  // Taking the selection away empties the preview, whereas selecting something that cannot be
  // loaded leaves it as it was.
  m.ListBox1->SetListIndex(-1);
  EXPECT_EQ(m.EditField1->Text(), "");
}

TEST_F(LabelManagerTest, EachRefusalBeepsAndWarnsWithItsOwnMessage) {
  struct Case {
    const char* button;
    const char* message;
    bool groups;  // groups exist
  };
  // BevelButton4 appears twice because its message depends on whether there is a group at all or
  // just none selected.
  const Case cases[] = {
      {"BevelButton2", "You have not selected the group you want to cancel!", true},
      {"BevelButton3", "You have not selected the group you want to modify!", true},
      {"BevelButton4", "You can create a label only after creating a group!", false},
      {"BevelButton4", "You can create a label only after selecting a group!", true},
      {"BevelButton5", "You have not selected the label you want to cancel!", true},
      {"BevelButton6", "You have not selected the label you want to modify!", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    if (c.groups) Label("G", "a", "A");
    auto& m = Manager();
    // The text "label you" occurs in the last two messages only; the ones for BevelButton4 say
    // "label only". Those last two cases need a selected group, or the missing label would not be
    // the reason for the refusal.
    if (c.groups && std::string(c.message).find("label you") != std::string::npos) {
      SelectGroup("G");  // a group, but no label selected
    }
    int beeps = ui.Beeps();
    // Stays in place if no warning comes up, so the comparison below fails with a readable value.
    std::string shown = "(no warning)";
    ExpectWarning(&shown);
    ui.Click(m.Get<gui::BevelButton>(c.button));
    EXPECT_EQ(ui.Beeps(), beeps + 1);
    EXPECT_EQ(shown, c.message);
    ExpectNoSheet();
    EXPECT_FALSE(m.ModificaGruppo);
    EXPECT_FALSE(m.ModificaLabel);
    ui.CloseByUser(m);
    // The store is emptied after each case: the third one needs a store without groups, and the
    // first two have made "G".
    fs::remove_all(root() / "G");
  }
}

// A sheet is shown and the program goes on: it keeps the user from the label manager only, and
// the keyboard types into the sheet's field while it is up.
TEST_F(LabelManagerTest, ASheetReturnsAtOnceAndBlocksOnlyTheLabelManager) {
  auto& m = Manager();
  // No step is queued here, so the sheet stays open when the click returns and the test can look
  // at the program around it.
  ui.Click(*m.BevelButton1);
  auto* sheet = gui::Existing<GroupNameSheet>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->Visible());
  EXPECT_EQ(sheet->Title(), "Senza titolo");  // the design's; the desktop shows the manager's
  EXPECT_FALSE(application().InModalLoop());
  EXPECT_EQ(ui.StarvedModals(), 0);

  // The manager's buttons wait for the sheet (no warning for a group not selected).
  const int beeps = ui.Beeps();
  // With no group selected this button would beep and warn if the click reached it, so silence
  // shows that the sheet holds it back.
  ui.Click(*m.BevelButton2);
  EXPECT_EQ(ui.Beeps(), beeps);
  EXPECT_EQ(gui::Existing<WarningSheet>(), nullptr);
  EXPECT_FALSE(ui.CloseByUser(m));

  // The keyboard, above them all, still types.
  w().Show();
  // Placed below the manager, so that the click lands on the key and not on a label window.
  w().SetTop(m.Top() + m.Height() + 50);
  ui.Click(*w().Tasto(26));
  EXPECT_EQ(fakes.key_poster.events(), std::vector<std::string>{"press 00"});
  w().Hide();

  ui.Click(*sheet->PushButton2);  // Cancel
  ui.Click(*m.BevelButton2);      // now it answers
  // One beep more than before the sheet was tried: the held-back click was dropped and not kept
  // for later.
  EXPECT_EQ(ui.Beeps(), beeps + 1);
  EXPECT_NE(gui::Existing<WarningSheet>(), nullptr);
}

// Adding covers three outcomes: an empty name is refused in the sheet, a free name makes a folder
// and selects it, and a taken name selects the group already there without touching its folder.
TEST_F(LabelManagerTest, AddGroupCreatesItOrSelectsTheOneOfThatName) {
  Label("Existing", "kept", "Kept");
  auto& m = Manager();

  // An empty name beeps alone and keeps the sheet open; Cancel then changes nothing.
  int beeps = ui.Beeps();
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) { ui.Click(*s.PushButton1); });
  // The same sheet again: the refused OK left it open, so it takes this second step.
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
    EXPECT_EQ(ui.Beeps(), beeps + 1);
    ui.Click(*s.PushButton2);
  });
  ui.Click(*m.BevelButton1);
  EXPECT_EQ(Names(root()), (std::vector<std::string>{"Existing"}));

  InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
    EXPECT_EQ(s.EditField1->Text(), "");
    s.EditField1->SetText("New group");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton1);
  EXPECT_EQ(Names(root()), (std::vector<std::string>{"Existing", "New group"}));
  EXPECT_EQ(Rows(*m.ListBox2), (std::vector<std::string>{"Existing", "New group"}));
  EXPECT_EQ(m.ListBox2->Text(), "New group");
  EXPECT_EQ(m.StaticText1->Text(), "New group");

  // A name already taken (letters in any case) selects that group and lists its labels.
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
    s.EditField1->SetText("Existing");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton1);
  EXPECT_EQ(Names(root()), (std::vector<std::string>{"Existing", "New group"}));
  EXPECT_EQ(m.ListBox2->Text(), "Existing");
  EXPECT_EQ(Rows(*m.ListBox1), (std::vector<std::string>{"kept"}));
  // Still the single beep of the empty name: a taken name is no refusal when adding.
  EXPECT_EQ(ui.Beeps(), beeps + 1);
  ExpectNoSheet();
}

TEST_F(LabelManagerTest, ModifyGroupRenamesItKeepingItsLabelsButNeverOverAnother) {
  Label("Old", "a", "A");
  Label("Taken", "t", "T");
  w().GruppoSel = "Old";
  auto& m = Manager();

  // Onto a taken name: refused with a warning, the sheet stays open in its mode.
  std::string warning;
  // Three steps for one click on Modify Group: the refused OK, the warning over the sheet, and the
  // second try in the sheet that stayed open.
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
    EXPECT_EQ(s.EditField1->Text(), "Old");
    s.EditField1->SetText("Taken");
    ui.Click(*s.PushButton1);
  });
  ExpectWarning(&warning);
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
    // The mode has to outlast the refusal. Were it lost, the second OK would create "Renamed"
    // beside "Old" instead of renaming it.
    EXPECT_TRUE(FinestraLabel().ModificaGruppo);
    s.EditField1->SetText("Renamed");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton3);
  EXPECT_EQ(warning, "A group with this name already exists!");
  EXPECT_EQ(Read(root() / "Taken" / "t"), "T");
  EXPECT_EQ(Names(root()), (std::vector<std::string>{"Renamed", "Taken"}));
  EXPECT_EQ(Read(root() / "Renamed" / "a"), "A");
  EXPECT_EQ(m.ListBox2->Text(), "Renamed");
  EXPECT_EQ(m.StaticText1->Text(), "Renamed");
  EXPECT_EQ(Rows(*m.ListBox1), (std::vector<std::string>{"a"}));
  EXPECT_FALSE(m.ModificaGruppo);
  // The current group moves only with the manager's OK.
  EXPECT_EQ(w().GruppoSel, "Old");

  // Cancel leaves the mode off too.
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) { ui.Click(*s.PushButton2); });
  ui.Click(*m.BevelButton3);
  EXPECT_FALSE(m.ModificaGruppo);
  ExpectNoSheet();
}

TEST_F(LabelManagerTest, RemoveGroupTrashesAFolderWithItemsAndDeletesAnEmptyOne) {
  Label("Current", "a", "A");
  Label("Full", "f", "F");
  // Its one file is invisible, yet the folder counts as holding something and goes to the Trash.
  Label("Hidden", ".h", "");
  Group("Empty");
  w().GruppoSel = "Current";
  auto& m = Manager();

  // Cancel deletes nothing.
  SelectGroup("Full");
  InSheet<GroupDeleteSheet>([&](GroupDeleteSheet& s) {
    EXPECT_EQ(s.StaticText1->Text(), "Are you sure of wanting to delete a group?");
    ui.Click(*s.PushButton2);
  });
  int beeps = ui.Beeps();
  ui.Click(*m.BevelButton2);
  // The beep comes with the question itself, so it sounds even though the answer is Cancel.
  EXPECT_EQ(ui.Beeps(), beeps + 1);
  EXPECT_EQ(Names(root()).size(), 4u);

  for (std::string group : {"Full", "Hidden", "Empty"}) {
    SCOPED_TRACE(group);
    // Set anew in each pass, because the deletion before it left "none" here.
    w().GruppoSel = "Current";
    SelectGroup(group);
    InSheet<GroupDeleteSheet>([&](GroupDeleteSheet& s) { ui.Click(*s.PushButton1); });
    ui.Click(*m.BevelButton2);
    EXPECT_FALSE(fs::exists(root() / group));
    EXPECT_EQ(m.ListBox2->ListIndex(), -1);
    EXPECT_EQ(m.ListBox1->ListCount(), 0);
    EXPECT_EQ(m.StaticText1->Text(), "none");
    // Whichever group went, there is no current group any more.
    EXPECT_EQ(w().GruppoSel, "none");
  }
  EXPECT_EQ(Rows(*m.ListBox2), (std::vector<std::string>{"Current"}));
  // "Empty" is missing here because a folder without items is deleted outright.
  EXPECT_EQ(Names(trash()), (std::vector<std::string>{"Full", "Hidden"}));
  EXPECT_EQ(Read(trash() / "Full" / "f"), "F");
  EXPECT_EQ(Read(root() / "Current" / "a"), "A");
  ExpectNoSheet();
}

TEST_F(LabelManagerTest, NamesThatAreNoPlainFileNameAreRefusedAndWriteNothing) {
  Label("G", "a", "A");
  auto& m = Manager();
  SelectGroup("G");
  // The length 4 keeps the zero byte in the last name; built from the literal alone, the string
  // would end before it and be the ordinary name "nul".
  const std::string names[] = {
      ".", "..", "../escape", "a/b", "/tmp/x", "two\nlines", std::string("nul\0", 4)};
  for (const std::string& name : names) {
    SCOPED_TRACE("name: " + name);
    // Creating and renaming share the sheet, so each bad name is tried in both modes: the numbers
    // give BevelButton1 and BevelButton3.
    for (int button : {1, 3}) {  // create, rename
      std::string warning;
      InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
        s.EditField1->SetText(name);
        ui.Click(*s.PushButton1);
      });
      ExpectWarning(&warning);
      InSheet<GroupNameSheet>([&](GroupNameSheet& s) { ui.Click(*s.PushButton2); });
      ui.Click(m.Get<gui::BevelButton>("BevelButton" + std::to_string(button)));
      EXPECT_EQ(warning,
                "A group's name cannot be \".\" or \"..\",\rnor hold \"/\" or control characters!");
    }
    std::string warning;
    InSheet<LabelSheet>([&](LabelSheet& s) {
      s.EditField1->SetText(name);
      // With the text filled in, the title is the one thing left to refuse; an empty text would
      // only beep and bring up no warning.
      s.EditField2->SetText("text");
      ui.Click(*s.PushButton1);
    });
    ExpectWarning(&warning);
    InSheet<LabelSheet>([&](LabelSheet& s) { ui.Click(*s.PushButton2); });
    ui.Click(*m.BevelButton4);
    EXPECT_EQ(warning,
              "A label's title cannot be \".\" or \"..\",\rnor hold \"/\" or control characters!");
  }
  // "../escape" joined to the groups folder would land here, next to "Gruppi".
  EXPECT_EQ(Names(prefs.path()), (std::vector<std::string>{"Gruppi"}));
  EXPECT_EQ(Names(root()), (std::vector<std::string>{"G"}));
  EXPECT_EQ(Names(root() / "G"), (std::vector<std::string>{"a"}));
  // An absolute path joined to a folder with std::filesystem replaces that folder, so this name
  // would lead out of the store altogether.
  EXPECT_FALSE(fs::exists("/tmp/x"));
  ExpectNoSheet();
}

TEST_F(LabelManagerTest, AddLabelWritesStyledTextAndReplacesALabelOfTheSameTitle) {
  Label("G", "b", "old text");
  auto& m = Manager();
  SelectGroup("G");
  // A label is selected and previewed first, to show that Add Label starts with empty fields all
  // the same.
  ClickRow(*m.ListBox1, 0);

  // A title without text, or no title, beeps alone and keeps the sheet open.
  int beeps = ui.Beeps();
  gui::TextStyle italic;
  italic.italic = true;
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_EQ(s.EditField1->Text(), "");
    EXPECT_EQ(s.EditField2->Text(), "");
    s.EditField1->SetText("a");
    ui.Click(*s.PushButton1);
  });
  // The second refusal: text but no title. The next step sets only the title, so the save also
  // proves that the styled text outlived the refusal.
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("");
    s.EditField2->SetStyledText({{"Hello ", {}}, {"there", italic}});
    ui.Click(*s.PushButton1);
  });
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_EQ(ui.Beeps(), beeps + 2);
    s.EditField1->SetText("a");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton4);
  EXPECT_EQ(Read(root() / "G" / "a"), "Hello there");
  // With a size of 0, getxattr returns the length of the value and copies nothing. The styles lie
  // in this attribute beside the file, whose content is the bare text.
  EXPECT_GT(::getxattr((root() / "G" / "a").c_str(), "user.gui.styles", nullptr, 0), 0);
  EXPECT_EQ(Rows(*m.ListBox1), (std::vector<std::string>{"a", "b"}));
  // Saving leaves no row selected, so the new label has to be clicked before its preview can be
  // checked.
  EXPECT_EQ(m.ListBox1->ListIndex(), -1);
  ClickRow(*m.ListBox1, 0);
  EXPECT_EQ(m.EditField1->StyledText(),
            (std::vector<gui::StyleRun>{{"Hello ", {}}, {"there", italic}}));

  // Adding under a taken title replaces that label without a warning, unlike renaming onto one.
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("b");
    s.EditField2->SetText("new text");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton4);
  EXPECT_EQ(Read(root() / "G" / "b"), "new text");
  EXPECT_EQ(Rows(*m.ListBox1), (std::vector<std::string>{"a", "b"}));
  ExpectNoSheet();
}

// In this mode OK works on the label that was selected: a new title renames its file, a title held
// by another label is refused, and its own title just rewrites the text.
TEST_F(LabelManagerTest, ModifyLabelStartsFromThePreviewAndRenamesWithoutReplacing) {
  gui::TextStyle bold;
  bold.bold = true;
  StyledLabel("G", "a", {{"Dear ", {}}, {"Sir", bold}});
  Label("G", "taken", "keep me");
  auto& m = Manager();
  SelectGroup("G");
  ClickRow(*m.ListBox1, 0);

  std::string warning;
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_TRUE(FinestraLabel().ModificaLabel);
    EXPECT_EQ(s.EditField1->Text(), "a");
    // The preview's characters, without their styles.
    EXPECT_EQ(s.EditField2->StyledText(), (std::vector<gui::StyleRun>{{"Dear Sir", {}}}));
    s.EditField1->SetText("taken");
    ui.Click(*s.PushButton1);
  });
  ExpectWarning(&warning);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    // Title and text change together here, and one OK must both rename the file and write the new
    // text.
    s.EditField1->SetText("renamed");
    s.EditField2->SetText("Dear Madam");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton6);
  EXPECT_EQ(warning, "A label with this title already exists!");
  // "a" is gone from the folder: the label was renamed, not saved a second time under the new
  // title.
  EXPECT_EQ(Names(root() / "G"), (std::vector<std::string>{"renamed", "taken"}));
  EXPECT_EQ(Read(root() / "G" / "renamed"), "Dear Madam");
  EXPECT_EQ(Read(root() / "G" / "taken"), "keep me");
  EXPECT_EQ(Rows(*m.ListBox1), (std::vector<std::string>{"renamed", "taken"}));
  EXPECT_EQ(m.ListBox1->ListIndex(), -1);
  EXPECT_FALSE(m.ModificaLabel);

  // Keeping the title rewrites the text in place; Cancel leaves the mode off.
  ClickRow(*m.ListBox1, 1);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField2->SetText("changed");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton6);
  // The label's own title is not taken for a clash with another label.
  EXPECT_EQ(Read(root() / "G" / "taken"), "changed");
  ClickRow(*m.ListBox1, 1);
  InSheet<LabelSheet>([&](LabelSheet& s) { ui.Click(*s.PushButton2); });
  ui.Click(*m.BevelButton6);
  EXPECT_FALSE(m.ModificaLabel);
  EXPECT_EQ(Read(root() / "G" / "taken"), "changed");
  ExpectNoSheet();
}

TEST_F(LabelManagerTest, RemoveLabelDeletesTheFileForGoodAndOnlyItsRow) {
  for (std::string t : {"a", "b", "c"}) Label("G", t, t);
  auto& m = Manager();
  SelectGroup("G");
  ClickRow(*m.ListBox1, 1);
  int beeps = ui.Beeps();
  InSheet<LabelDeleteSheet>([&](LabelDeleteSheet& s) {
    EXPECT_EQ(s.StaticText1->Text(), "Are you sure of wanting to delete a label?");
    ui.Click(*s.PushButton2);
  });
  ui.Click(*m.BevelButton5);
  EXPECT_EQ(Names(root() / "G").size(), 3u);

  InSheet<LabelDeleteSheet>([&](LabelDeleteSheet& s) { ui.Click(*s.PushButton1); });
  ui.Click(*m.BevelButton5);
  // One beep for each of the two questions, the cancelled one included.
  EXPECT_EQ(ui.Beeps(), beeps + 2);
  EXPECT_EQ(Names(root() / "G"), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(Rows(*m.ListBox1), (std::vector<std::string>{"a", "c"}));
  // Unlike a group with items, a label does not pass through the Trash. Names also gives an empty
  // list when the Trash folder was never made.
  EXPECT_TRUE(Names(trash()).empty());
  ExpectNoSheet();
}

// Two folders are in play: the one the manager shows and the shared CartellaEtichette, which a
// press of the label key points at the current group. Saving, previewing and deleting must follow
// the first.
TEST_F(LabelManagerTest, SheetsActOnTheManagersGroupWhateverTheLabelKeyDidMeanwhile) {
  Label("Shown", "s", "S");
  Label("Current", "c", "C");
  auto& m = Manager();
  SelectGroup("Shown");
  // The label key builds its menu for the current group in between.
  w().GruppoSel = "Current";
  ShowLabelKey();
  ui.Click(*w().TastoLabel);
  // Makes sure the shared folder really points elsewhere; without that, the checks below would
  // pass for the wrong reason.
  ASSERT_EQ(fs::path(application().CartellaEtichette->AbsolutePath()), root() / "Current");
  w().Hide();

  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("new");
    s.EditField2->SetText("N");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton4);
  EXPECT_EQ(Names(root() / "Shown"), (std::vector<std::string>{"new", "s"}));
  EXPECT_EQ(Names(root() / "Current"), (std::vector<std::string>{"c"}));
  // The list is now "new", "s", so row 1 is the label that was there from the start.
  ClickRow(*m.ListBox1, 1);
  EXPECT_EQ(m.EditField1->Text(), "S");
  InSheet<LabelDeleteSheet>([&](LabelDeleteSheet& s) { ui.Click(*s.PushButton1); });
  ui.Click(*m.BevelButton5);
  EXPECT_EQ(Names(root() / "Shown"), (std::vector<std::string>{"new"}));
  EXPECT_EQ(Names(root() / "Current"), (std::vector<std::string>{"c"}));
}

TEST_F(LabelManagerTest, WindowsAreBuiltFromTheirDesignTables) {
  auto& m = Manager();
  EXPECT_EQ((std::vector<int>{m.Width(), m.Height(), m.Frame()}), (std::vector<int>{640, 500, 0}));
  std::vector<std::string> names;
  for (int i = 0; i < m.ControlCount(); ++i) names.push_back(m.ControlAt(i).Name());
  // The names are compared in sequence, so a control that changes its place in the window fails
  // here as much as a missing one.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "ListBox1", "EditField1", "PushButton1", "BevelButton1", "BevelButton2",
                       "BevelButton3", "ListBox2", "StaticText4", "StaticText5", "BevelButton4",
                       "BevelButton5", "BevelButton6", "StaticText1", "StaticText2"}));
  const std::pair<gui::BevelButton*, std::string> buttons[] = {
      {m.BevelButton1, "+ Add Group"},    {m.BevelButton2, "- Remove Group"},
      {m.BevelButton3, "/ Modify Group"}, {m.BevelButton4, "+ Add Label"},
      {m.BevelButton5, "- Remove Label"}, {m.BevelButton6, "/ Modify Label"}};
  for (auto& [b, want] : buttons) {
    // One comparison covers both texts: caption "+" and help tag "Add Group" join to "+ Add
    // Group".
    EXPECT_EQ(b->Caption() + " " + b->HelpTag(), want);
    EXPECT_EQ(b->TextSize(), 18);
  }
  EXPECT_TRUE(m.PushButton1->Default());
  EXPECT_EQ(m.StaticText4->TextAlign(), 2);  // right
  EXPECT_EQ(m.StaticText5->TextAlign(), 1);  // centred
  EXPECT_TRUE(m.EditField1->MultiLine() && m.EditField1->Styled());

  // This step only waits here; it runs at the click on BevelButton4 further down, once a group
  // exists and is selected.
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_EQ((std::vector<int>{s.Width(), s.Height()}), (std::vector<int>{491, 368}));
    EXPECT_FALSE(s.EditField1->MultiLine() || s.EditField1->Styled());
    EXPECT_TRUE(s.EditField2->MultiLine() && s.EditField2->Styled());
    EXPECT_TRUE(s.PushButton1->Default());
    ui.Click(*s.PushButton2);
  });
  Group("G");
  // The group was made behind the open manager's back, so the window is closed and opened anew to
  // list it. The old reference is not used after this.
  m.Close();
  auto& again = Manager();
  again.ListBox2->SetListIndex(0);
  ui.Click(*again.BevelButton4);
  InSheet<GroupDeleteSheet>([&](GroupDeleteSheet& s) {
    EXPECT_EQ(s.StaticText1->TextSize(), 14);
    // Neither button is the default one here, while the label sheet's OK is.
    EXPECT_FALSE(s.PushButton1->Default() || s.PushButton2->Default());
    ui.Click(*s.PushButton2);
  });
  ui.Click(*again.BevelButton2);
  ExpectNoSheet();
}

// No group is selected, so Remove Group is the shortest way to a warning sheet, which stands here
// for how sheets are placed and painted.
TEST_F(LabelManagerTest, SheetsDrawTheCautionIconAndSitOverTheManager) {
  auto& m = Manager();
  std::string warning;
  InSheet<WarningSheet>([&](WarningSheet& s) {
    EXPECT_EQ(s.Frame(), 8);
    EXPECT_EQ(s.Top(), m.Top());
    // Centred across the manager: over a window 640 wide, a sheet 400 wide would begin 120 to the
    // right of its left edge.
    EXPECT_EQ(s.Left(), m.Left() + (m.Width() - s.Width()) / 2);
    // Refresh comes first so that there is a paint to look at; the pointer is then checked before
    // its drawing operations are read.
    s.Canvas1->Refresh();
    ASSERT_NE(s.Canvas1->LastPaint(), nullptr);
    EXPECT_FALSE(s.Canvas1->LastPaint()->Ops().empty());
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton2);
  ExpectNoSheet();
}

}  // namespace
}  // namespace keyboard::tests
