// The label store's rules on real folders: safe names, the listing rule, renaming without
// replacing, the group deletion rule with the Trash, and the plain read of a label.
#include <gtest/gtest.h>

#include "keyboard/labels/label_store.h"
#include "keyboard/tests/labels_fixture.h"

namespace keyboard::tests {
namespace {

using LabelStoreTest = LabelsTest;

TEST(LabelNames, OnlyASinglePlainFileNameIsSafe) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"G1", true},
      {"Saluti e firme", true},
      {"...", true},
      {"a.b", true},
      {"Ünïcode ✓", true},
      {" spaced ", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/", false},
      {"../escape", false},
      {"line\nbreak", false},
      {std::string("nul\0x", 5), false},
      {"tab\t", false},
      {"del\x7f", false},
      {"\r", false},
  };
  const gui::FolderItem folder("/groups");
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeName(c.name), c.safe) << "name: " << c.name;
    // A row's item is formed only from a safe name: never the folder itself, never outside it.
    auto item = ItemNamed(folder, c.name);
    ASSERT_EQ(item.has_value(), c.safe) << "name: " << c.name;
    if (item) {
      EXPECT_EQ(item->Parent(), folder) << "name: " << c.name;
    }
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
