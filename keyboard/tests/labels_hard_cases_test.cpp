// The label manager where the store is awkward: more rows than fit, operations the file system
// refuses, groups whose names differ only in case, names that are not UTF-8, a link listed as a
// label, and a file system that keeps no styles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "keyboard/labels/label_store.h"
#include "keyboard/tests/labels_fixture.h"
#include "testing/full_fs_dir.h"
#include "testing/ramfs_dir.h"

namespace keyboard::tests {
namespace {

using Strings = std::vector<std::string>;

class LabelHardCasesTest : public LabelManagerTest {
 protected:
  // The warning comes up over a sheet of class S (its message kept in `shown`), then the sheet's
  // Cancel closes it.
  template <class S>
  void ExpectWarningThenCancel() {
    ExpectWarning(&shown);
    InSheet<S>([this](S& s) { ui.Click(*s.PushButton2); });
  }
  std::string shown;
};

std::string Numbered(const char* prefix, int i) {
  char name[16];
  std::snprintf(name, sizeof name, "%s%02d", prefix, i);
  return name;
}

TEST_F(LabelHardCasesTest, RowsBelowThoseThatFitAreReachedByScrolling) {
  for (int g = 0; g < 20; ++g) Group(Numbered("G", g));
  for (int i = 0; i < 30; ++i) Label("G00", Numbered("L", i), "text " + std::to_string(i));
  for (int i = 0; i < 2; ++i) Label("G17", Numbered("M", i), "m");
  w().GruppoSel = "G00";
  auto& m = Manager();
  ASSERT_EQ(m.ListBox1->VisibleRowCount(), 11);

  // A label far below the rows that fit: previewed, modified, then another deleted.
  ui.Scroll(*m.ListBox1, 100);
  EXPECT_EQ(m.ListBox1->ScrollPosition(), 19);
  ClickRow(*m.ListBox1, 25);
  EXPECT_EQ(m.EditField1->Text(), "text 25");
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_EQ(s.EditField1->Text(), "L25");
    s.EditField2->SetText("changed");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton6);
  EXPECT_EQ(Read(root() / "G00" / "L25"), "changed");
  ui.Scroll(*m.ListBox1, 100);
  ClickRow(*m.ListBox1, 29);
  InSheet<LabelDeleteSheet>([&](LabelDeleteSheet& s) { ui.Click(*s.PushButton1); });
  ui.Click(*m.BevelButton5);
  EXPECT_FALSE(fs::exists(root() / "G00" / "L29"));
  EXPECT_EQ(m.ListBox1->ListCount(), 29);

  // A group below the rows that fit is chosen after the wheel, and OK makes it current.
  ui.Scroll(*m.ListBox2, 7);
  ClickRow(*m.ListBox2, 17);
  EXPECT_EQ(m.StaticText1->Text(), "G17");
  EXPECT_EQ(Rows(*m.ListBox1), (Strings{"M00", "M01"}));
  ui.Click(*m.PushButton1);
  EXPECT_EQ(w().GruppoSel, "G17");
  // Opening on it again shows its row.
  auto& again = Manager();
  EXPECT_EQ(again.ListBox2->ListIndex(), 17);
  EXPECT_GE(17, again.ListBox2->ScrollPosition());
  EXPECT_LT(17, again.ListBox2->ScrollPosition() + again.ListBox2->VisibleRowCount());
  ExpectNoSheet();
}

// Listing reads the folder once (reading it again for every row took seconds for a thousand
// labels, and grew with the square of their number): thousands list in far less than a second.
TEST_F(LabelHardCasesTest, AGroupOfThousandsOfLabelsListsInOneReadOfItsFolder) {
  constexpr int kLabels = 3000;
  for (int i = 0; i < kLabels; ++i) Label("G", "label " + std::to_string(i), "text");
  w().GruppoSel = "G";
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto& m = Manager();  // opens on "G", listing its labels
  ASSERT_EQ(m.ListBox1->ListCount(), kLabels);
  ShowLabelKey();
  ui.Click(*w().TastoLabel);
  ASSERT_EQ(w().NumeroRigheLabelBevelButton, kLabels);
  // Each takes some milliseconds; a generous bound for a slow, loaded machine.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(LabelHardCasesTest, EveryOperationTheFileSystemRefusesWarnsAndKeepsWhatTheUserHas) {
  const std::string too_long(256, 'x');  // longer than a file name may be
  Label("G", "a", "A");
  fs::create_directories(root() / "G" / "folder");
  std::ofstream(root() / "G" / "folder" / "inside") << "a folder listed as a label";
  Label("Full", "f", "F");
  struct Case {
    const char* what;
    std::function<void(LabelManagerWindow&)> act;  // up to the press that fails
    std::string warning;
  };
  const Case cases[] = {
      {"create a group",
       [&](LabelManagerWindow& m) {
         InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
           s.EditField1->SetText(too_long);
           ui.Click(*s.PushButton1);
         });
         ExpectWarningThenCancel<GroupNameSheet>();
         ui.Click(*m.BevelButton1);
       },
       "The group could not be created!"},
      {"create a group where the groups folder cannot be reached",
       [&](LabelManagerWindow& m) {
         auto groups = application().CartellaGruppi;
         application().CartellaGruppi.reset();
         InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
           s.EditField1->SetText("new");
           ui.Click(*s.PushButton1);
         });
         ExpectWarningThenCancel<GroupNameSheet>();
         ui.Click(*m.BevelButton1);
         application().CartellaGruppi = groups;
       },
       "The groups folder cannot be reached!"},
      {"rename a group",
       [&](LabelManagerWindow& m) {
         SelectGroup("G");
         InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
           s.EditField1->SetText(too_long);
           ui.Click(*s.PushButton1);
         });
         ExpectWarningThenCancel<GroupNameSheet>();
         ui.Click(*m.BevelButton3);
       },
       "The group could not be renamed!"},
      {"write a label",
       [&](LabelManagerWindow& m) {
         SelectGroup("G");
         InSheet<LabelSheet>([&](LabelSheet& s) {
           s.EditField1->SetText(too_long);
           s.EditField2->SetText("typed with care");
           ui.Click(*s.PushButton1);
         });
         // The sheet stays open with the typed text.
         ExpectWarning(&shown);
         InSheet<LabelSheet>([&](LabelSheet& s) {
           EXPECT_EQ(s.EditField2->Text(), "typed with care");
           ui.Click(*s.PushButton2);
         });
         ui.Click(*m.BevelButton4);
       },
       "The label could not be saved!"},
      {"rename a label",
       [&](LabelManagerWindow& m) {
         SelectGroup("G");
         ClickRow(*m.ListBox1, 0);
         InSheet<LabelSheet>([&](LabelSheet& s) {
           s.EditField1->SetText(too_long);
           ui.Click(*s.PushButton1);
         });
         ExpectWarningThenCancel<LabelSheet>();
         ui.Click(*m.BevelButton6);
       },
       "The label could not be saved!"},
      {"delete a label",
       [&](LabelManagerWindow& m) {
         SelectGroup("G");
         ClickRow(*m.ListBox1, 1);  // the folder, which holds a file
         InSheet<LabelDeleteSheet>([&](LabelDeleteSheet& s) { ui.Click(*s.PushButton1); });
         ExpectWarning(&shown);
         ui.Click(*m.BevelButton5);
         EXPECT_EQ(Rows(*m.ListBox1), (Strings{"a", "folder"}));
       },
       "The label could not be deleted!"},
      {"delete a group",
       [&](LabelManagerWindow& m) {
         // A Trash that cannot be made: the group stays, listed, and stays the current group.
         fs::remove_all(data.path());
         std::ofstream(data.path()) << "a file where the data folder should be";
         SelectGroup("Full");
         InSheet<GroupDeleteSheet>([&](GroupDeleteSheet& s) { ui.Click(*s.PushButton1); });
         ExpectWarning(&shown);
         ui.Click(*m.BevelButton2);
         EXPECT_EQ(m.ListBox2->Text(), "Full");
         EXPECT_EQ(w().GruppoSel, "Full");
         fs::remove(data.path());
         fs::create_directories(data.path());
       },
       "The group could not be deleted!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w().GruppoSel = "Full";
    shown = "(no warning)";
    c.act(Manager());
    EXPECT_EQ(shown, c.warning);
    EXPECT_EQ(Names(root()), (Strings{"Full", "G"}));
    EXPECT_EQ(Names(root() / "G"), (Strings{"a", "folder"}));
    EXPECT_EQ(Read(root() / "G" / "folder" / "inside"), "a folder listed as a label");
    EXPECT_EQ(Read(root() / "Full" / "f"), "F");
    ExpectNoSheet();
    ui.CloseByUser(Manager());
  }
}

TEST_F(LabelHardCasesTest, OfGroupsNamedAlikeButForCaseTheOneNamedExactlyIsTaken) {
  Label("abc", "small", "s");
  Label("ABC", "capital", "C");
  Group("x");
  struct Case {
    std::string current;
    std::string selected;
  };
  // With no exact match, letters are compared without regard to case (every such row is selected
  // in turn: the last one stays).
  for (const Case& c : {Case{"ABC", "ABC"}, Case{"abc", "abc"}, Case{"Abc", "abc"}}) {
    SCOPED_TRACE("GruppoSel: " + c.current);
    w().GruppoSel = c.current;
    auto& m = Manager();
    EXPECT_EQ(m.ListBox2->Text(), c.selected);
    EXPECT_EQ(Rows(*m.ListBox1), Names(root() / c.selected));
    ui.CloseByUser(m);
  }

  // A group created or renamed under a name that differs from another's only in case is the one
  // selected, and the next label goes into it.
  fs::remove_all(root() / "ABC");
  auto& m = Manager();
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
    s.EditField1->SetText("ABC");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton1);
  EXPECT_EQ(m.ListBox2->Text(), "ABC");
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("new");
    s.EditField2->SetText("N");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton4);
  EXPECT_EQ(Names(root() / "ABC"), (Strings{"new"}));
  EXPECT_EQ(Names(root() / "abc"), (Strings{"small"}));

  SelectGroup("x");
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) {
    s.EditField1->SetText("ABc");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton3);
  EXPECT_EQ(Names(root()), (Strings{"ABC", "ABc", "abc"}));
  EXPECT_EQ(m.ListBox2->Text(), "ABc");
  ExpectNoSheet();
}

TEST_F(LabelHardCasesTest, ANameThatIsNotUtf8IsKeptByteForByteWhenLeftAsItWas) {
  const std::string group = "gr\xfcn";  // Latin-1, as another system may have written it
  const std::string title = "caf\xe9";
  Label(group, title, "old text");
  w().GruppoSel = group;
  auto& m = Manager();
  ASSERT_EQ(m.ListBox2->Text(), group);

  // The title shows as text; left as it was, the label keeps its name and takes the new text.
  ClickRow(*m.ListBox1, 0);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_EQ(s.EditField1->Text(), "caf\xef\xbf\xbd");  // U+FFFD
    s.EditField2->SetText("new text");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton6);
  EXPECT_EQ(Names(root() / group), (Strings{title}));
  EXPECT_EQ(Read(root() / group / title), "new text");

  // A group name left as it was renames nothing, and its row stays selected.
  InSheet<GroupNameSheet>([&](GroupNameSheet& s) { ui.Click(*s.PushButton1); });
  ui.Click(*m.BevelButton3);
  EXPECT_EQ(Names(root()), (Strings{group}));
  EXPECT_EQ(m.ListBox2->Text(), group);

  // Changed by the user, the typed name is taken.
  ClickRow(*m.ListBox1, 0);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("café");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton6);
  EXPECT_EQ(Names(root() / group), (Strings{"café"}));
  ExpectNoSheet();
}

TEST_F(LabelHardCasesTest, ALinkListedAsALabelIsDeletedAsTheLinkLeavingWhatItPointsTo) {
  Label("G", "a", "A");
  const fs::path elsewhere = data.path() / "elsewhere";
  fs::create_directories(elsewhere);
  std::ofstream(elsewhere / "kept") << "kept";
  fs::create_directory_symlink(elsewhere, root() / "G" / "link to a folder");
  fs::create_symlink(root() / "G" / "a", root() / "G" / "link to a label");
  auto& m = Manager();
  SelectGroup("G");
  ASSERT_EQ(Rows(*m.ListBox1), (Strings{"a", "link to a folder", "link to a label"}));
  for (int row : {2, 1}) {
    ClickRow(*m.ListBox1, row);
    InSheet<LabelDeleteSheet>([&](LabelDeleteSheet& s) { ui.Click(*s.PushButton1); });
    ui.Click(*m.BevelButton5);
  }
  EXPECT_EQ(Rows(*m.ListBox1), (Strings{"a"}));
  EXPECT_EQ(Names(root() / "G"), (Strings{"a"}));
  EXPECT_EQ(Read(root() / "G" / "a"), "A");
  EXPECT_EQ(Read(elsewhere / "kept"), "kept");
  ExpectNoSheet();
}

TEST_F(LabelHardCasesTest, ALabelThatIsNoOrdinaryFileIsNeitherPreviewedNorModifiedAndNothingWaits) {
  ::alarm(60);  // a pipe waited on would hang the test: the alarm ends it
  LabelsThatAreNoOrdinaryFiles("G");
  auto& m = Manager();
  SelectGroup("G");
  ASSERT_EQ(Rows(*m.ListBox1), (Strings{"a", "b pipe", "c zero", "d huge"}));
  // As for a folder listed as a label: it cannot be loaded, and the preview stays. Modify Label,
  // which would start from the preview, only beeps: the label keeps what it holds.
  for (int row : {1, 2, 3}) {
    ClickRow(*m.ListBox1, 0);
    ASSERT_EQ(m.EditField1->Text(), "A");
    ClickRow(*m.ListBox1, row);
    EXPECT_EQ(m.ListBox1->ListIndex(), row);
    EXPECT_EQ(m.EditField1->Text(), "A") << row;
    const int beeps = ui.Beeps();
    ui.Click(*m.BevelButton6);
    EXPECT_EQ(ui.Beeps(), beeps + 1) << row;
    EXPECT_FALSE(m.ModificaLabel) << row;
    ExpectNoSheet();
  }
  EXPECT_TRUE(fs::is_fifo(root() / "G" / "b pipe"));
  EXPECT_EQ(fs::read_symlink(root() / "G" / "c zero"), "/dev/zero");
  EXPECT_EQ(Read(root() / "G" / "d huge"), std::string(gui::TextInputStream::kMaxBytes + 1, 'x'));
  // A readable label is modified as ever, from the preview.
  ClickRow(*m.ListBox1, 0);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_EQ(s.EditField2->Text(), "A");
    ui.Click(*s.PushButton2);
  });
  ui.Click(*m.BevelButton6);
  ExpectNoSheet();
  ::alarm(0);
}

TEST_F(LabelHardCasesTest, ALabelLongerThanIsReadIsNotSavedAndOneAsLongAsIsReadReadsBackWhole) {
  const size_t max = gui::TextInputStream::kMaxBytes;
  Label("G", "a", "A");
  auto& m = Manager();
  SelectGroup("G");
  // A new label, and "a" under a new title: both refused, the typed text kept in the sheet.
  for (bool modify : {false, true}) {
    SCOPED_TRACE(modify);
    if (modify) ClickRow(*m.ListBox1, 0);
    InSheet<LabelSheet>([&](LabelSheet& s) {
      s.EditField1->SetText("long");
      s.EditField2->SetText(std::string(max + 1, 'x'));
      ui.Click(*s.PushButton1);
    });
    shown = "(no warning)";
    ExpectWarning(&shown);
    InSheet<LabelSheet>([&](LabelSheet& s) {
      EXPECT_EQ(s.EditField2->Text().size(), max + 1);
      ui.Click(*s.PushButton2);
    });
    ui.Click(*(modify ? m.BevelButton6 : m.BevelButton4));
    EXPECT_EQ(shown, "The label could not be saved!");
    EXPECT_EQ(Names(root() / "G"), (Strings{"a"}));
    EXPECT_EQ(Read(root() / "G" / "a"), "A");
    EXPECT_EQ(Rows(*m.ListBox1), (Strings{"a"}));
    ExpectNoSheet();
  }
  // As long as is read: saved, and read back whole.
  const std::string longest(max, 'y');
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("long");
    s.EditField2->SetText(longest);
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton4);
  ExpectNoSheet();
  ASSERT_EQ(Rows(*m.ListBox1), (Strings{"a", "long"}));
  ClickRow(*m.ListBox1, 0);
  ClickRow(*m.ListBox1, 1);
  EXPECT_EQ(m.EditField1->Text(), longest);
  EXPECT_EQ(ReadLabelText(gui::FolderItem((root() / "G").string()), 1), longest);
}

TEST_F(LabelHardCasesTest, WithoutExtendedAttributesALabelIsSavedAsItsTextAndTheSheetCloses) {
  testing_support::RamfsDir ramfs;
  ASSERT_TRUE(ramfs.ok()) << ramfs.error();
  application().CartellaGruppi = gui::FolderItem((ramfs.path() / "Gruppi").string());
  fs::create_directories(ramfs.path() / "Gruppi" / "G");
  auto& m = Manager();
  SelectGroup("G");
  gui::TextStyle bold;
  bold.bold = true;
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("styled");
    s.EditField2->SetStyledText({{"Dear ", {}}, {"Sir", bold}});
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton4);
  EXPECT_EQ(Rows(*m.ListBox1), (Strings{"styled"}));
  EXPECT_EQ(Read(ramfs.path() / "Gruppi" / "G" / "styled"), "Dear Sir");
  ClickRow(*m.ListBox1, 0);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("renamed");
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton6);
  EXPECT_EQ(Rows(*m.ListBox1), (Strings{"renamed"}));
  EXPECT_EQ(Read(ramfs.path() / "Gruppi" / "G" / "renamed"), "Dear Sir");
  ExpectNoSheet();  // no warning, no sheet left open
  ui.CloseByUser(m);
}

TEST_F(LabelHardCasesTest, AfterASaveWithoutRoomTheListShowsTheLabelsAsTheyAreOnDisk) {
  testing_support::FullFsDir full;
  ASSERT_TRUE(full.ok()) << full.error();
  const fs::path group = full.path() / "Gruppi" / "G";
  application().CartellaGruppi = gui::FolderItem((full.path() / "Gruppi").string());
  fs::create_directories(group);
  std::ofstream(group / "a") << "A";
  std::ofstream(group / "b") << "old";
  auto& m = Manager();
  SelectGroup("G");
  ASSERT_TRUE(full.Fill());

  // "b" becomes "b2": the rename is made, the save finds no room, and "b" is "b" again.
  ClickRow(*m.ListBox1, 1);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("b2");
    s.EditField2->SetText("new");
    ui.Click(*s.PushButton1);
  });
  ExpectWarning(&shown);
  InSheet<LabelSheet>([&](LabelSheet& s) {
    EXPECT_EQ(Rows(*m.ListBox1), (Strings{"a", "b"}));
    EXPECT_EQ(Names(group), (Strings{"a", "b"}));
    EXPECT_EQ(Read(group / "b"), "old");
    // With room again, OK once more makes the one label.
    full.Free();
    ui.Click(*s.PushButton1);
  });
  ui.Click(*m.BevelButton6);
  EXPECT_EQ(shown, "The label could not be saved!");
  EXPECT_EQ(Rows(*m.ListBox1), (Strings{"a", "b2"}));
  EXPECT_EQ(Names(group), (Strings{"a", "b2"}));
  EXPECT_EQ(Read(group / "b2"), "new");
  ExpectNoSheet();

  // A label gone meanwhile: its text finds no room under the new title, and the list, read
  // again, no longer shows it.
  ClickRow(*m.ListBox1, 0);
  fs::remove(group / "a");
  ASSERT_TRUE(full.Fill());
  shown.clear();
  InSheet<LabelSheet>([&](LabelSheet& s) {
    s.EditField1->SetText("a2");
    ui.Click(*s.PushButton1);
  });
  ExpectWarningThenCancel<LabelSheet>();
  ui.Click(*m.BevelButton6);
  EXPECT_EQ(shown, "The label could not be saved!");
  EXPECT_EQ(Rows(*m.ListBox1), (Strings{"b2"}));
  EXPECT_EQ(Names(group), (Strings{"b2"}));
  ExpectNoSheet();
  ui.CloseByUser(m);
}

}  // namespace
}  // namespace keyboard::tests
