// The label store's rules on real folders: safe names, the listing rule, renaming without
// replacing, the group deletion rule with the Trash, and the plain read of a label.
#include <gtest/gtest.h>

#include "keyboard/labels/label_store.h"
#include "keyboard/tests/labels_fixture.h"

namespace keyboard::tests {
namespace {

using LabelStoreTest = LabelsTest;

TEST(LabelNames, ARowStandsForAnItemOnlyUnderASafeName) {
  const gui::FolderItem folder("/groups");
  for (std::string name : {"G1", "...", "caf\xe9", " spaced "}) {
    auto item = ItemNamed(folder, name);
    ASSERT_TRUE(item) << name;
    EXPECT_EQ(item->Parent(), folder) << name;
    EXPECT_EQ(item->Name(), name);
  }
  // Never the folder itself, never outside it.
  for (std::string name : {"", ".", "..", "../escape", "a/b", "line\nbreak"}) {
    EXPECT_FALSE(ItemNamed(folder, name)) << name;
  }
}

TEST_F(LabelStoreTest, ListingKeepsFolderOrderAndSkipsInvisibleAndUnsafeNames) {
  Label("G", "b", "B");
  Label("G", ".hidden", "H");
  Label("G", "a", "A");
  Label("G", "new\nline", "N");
  fs::create_directories(root() / "G" / "folder");
  gui::FolderItem folder((root() / "G").string());

  std::vector<std::string> names;
  for (auto& item : ListedItems(folder)) names.push_back(item.Name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "folder"}));

  gui::ListBox list;
  list.AddRow("stale");
  FillList(list, folder);
  EXPECT_EQ(Rows(list), names);
  FillList(list, gui::FolderItem((root() / "missing").string()));
  EXPECT_EQ(list.ListCount(), 0);
}

TEST_F(LabelStoreTest, RenamingNeverReplacesAnotherItem) {
  Label("G", "a", "text of a");
  Label("G", "b", "text of b");
  gui::FolderItem a((root() / "G" / "a").string());

  EXPECT_EQ(RenameWithoutReplacing(a, "b"), RenameResult::Taken);
  EXPECT_EQ(Read(root() / "G" / "a"), "text of a");
  EXPECT_EQ(Read(root() / "G" / "b"), "text of b");

  EXPECT_EQ(RenameWithoutReplacing(a, "a"), RenameResult::Done);
  EXPECT_EQ(RenameWithoutReplacing(a, "../out"), RenameResult::Failed);
  EXPECT_EQ(RenameWithoutReplacing(a, "c"), RenameResult::Done);
  EXPECT_EQ(a.Name(), "c");
  EXPECT_EQ(Names(root() / "G"), (std::vector<std::string>{"b", "c"}));

  gui::FolderItem gone((root() / "G" / "gone").string());
  EXPECT_EQ(RenameWithoutReplacing(gone, "d"), RenameResult::Missing);
}

TEST_F(LabelStoreTest, DeletingAGroupTrashesItWholeOrRemovesItWhenEmpty) {
  Label("Full", "hello", "Hello!");
  Label("OnlyHidden", ".DS_Store", "x");
  Group("Empty");
  Label("Other", "kept", "Kept");

  EXPECT_TRUE(DeleteGroup(gui::FolderItem((root() / "Full").string())));
  EXPECT_TRUE(DeleteGroup(gui::FolderItem((root() / "OnlyHidden").string())));
  EXPECT_TRUE(DeleteGroup(gui::FolderItem((root() / "Empty").string())));

  EXPECT_EQ(Names(root()), (std::vector<std::string>{"Other"}));
  EXPECT_EQ(Read(root() / "Other" / "kept"), "Kept");
  // The groups that held items are in the Trash whole, with the notes that put them back.
  EXPECT_EQ(Names(trash()), (std::vector<std::string>{"Full", "OnlyHidden"}));
  EXPECT_EQ(Read(trash() / "Full" / "hello"), "Hello!");
  std::string note = Read(data.path() / "Trash" / "info" / "Full.trashinfo");
  EXPECT_NE(note.find("[Trash Info]\nPath=" + (root() / "Full").string() + "\n"), std::string::npos)
      << note;
  EXPECT_NE(note.find("DeletionDate="), std::string::npos);

  // A second group of the same name does not replace the first one in the Trash.
  Label("Full", "again", "Again");
  EXPECT_TRUE(DeleteGroup(gui::FolderItem((root() / "Full").string())));
  EXPECT_EQ(Read(trash() / "Full" / "hello"), "Hello!");
  EXPECT_EQ(Read(trash() / "Full.2" / "again"), "Again");
}

TEST_F(LabelStoreTest, AGroupNameTooLongForItsTrashNoteIsCutShortInTheTrash) {
  const std::string longest(255, 'g');  // the longest file name
  std::string accented;
  for (int i = 0; i < 127; ++i) accented += "\xc3\xa9";  // é
  accented += "x";
  struct Case {
    std::string name;
    std::string in_trash;  // with its note beside it as NAME.trashinfo (10 bytes more)
  };
  const Case cases[] = {
      {std::string(245, 'f'), std::string(245, 'f')},  // just fits
      {longest, std::string(245, 'g')},
      {longest, std::string(243, 'g') + ".2"},  // a second one of that name
      {accented, accented.substr(0, 244)},      // cut between characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    Label(c.name, "label", "text");
    EXPECT_TRUE(DeleteGroup(gui::FolderItem((root() / c.name).string())));
    EXPECT_FALSE(fs::exists(root() / c.name));
    EXPECT_EQ(Read(trash() / c.in_trash / "label"), "text");
    std::string note = Read(data.path() / "Trash" / "info" / (c.in_trash + ".trashinfo"));
    EXPECT_NE(note.find("[Trash Info]\nPath="), std::string::npos);
  }
  // The note keeps the whole of the original path.
  EXPECT_NE(Read(data.path() / "Trash" / "info" / (std::string(245, 'g') + ".trashinfo"))
                .find("Path=" + (root() / longest).string() + "\n"),
            std::string::npos);
}

TEST_F(LabelStoreTest, ALabelReadsAsItsPlainCharactersAtItsListedPosition) {
  gui::TextStyle bold;
  bold.bold = true;
  StyledLabel("G", "a", {{"Dear ", {}}, {"Sir", bold}});
  Label("G", ".between", "invisible");
  Label("G", "b", "Second\nline");
  fs::create_directories(root() / "G" / "c folder");
  gui::FolderItem folder((root() / "G").string());

  EXPECT_EQ(ReadLabelText(folder, 0), "Dear Sir");
  EXPECT_EQ(ReadLabelText(folder, 1), "Second\nline");
  EXPECT_EQ(ReadLabelText(folder, 2), "");  // a folder types nothing
  EXPECT_EQ(ReadLabelText(folder, 3), "");
  EXPECT_EQ(ReadLabelText(folder, -1), "");
}

}  // namespace
}  // namespace keyboard::tests
