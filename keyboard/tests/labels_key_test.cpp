// The label key: the menu it builds from disk at every press, what each row does, the hover look.
#include <gtest/gtest.h>
#include <unistd.h>

#include "keyboard/labels/label_key.h"
#include "keyboard/tests/labels_fixture.h"

namespace keyboard::tests {
namespace {

// Each test lays out groups and labels in the temporary store, names the current group in
// GruppoSel and presses the key, then checks the rows and the counters the press leaves on the
// keyboard window. A row is tried in two ways: Press with a row number answers the pop-up, so the
// choice is carried out, while LabelKeyChoiceFor only tells what the row would do. Both count rows
// from 0 with the separator included, and the tests press first so that there is a menu to number.
class LabelKeyTest : public LabelsTest {
 protected:
  void SetUp() override {
    StartLabels();
    // StartLabels ends by hiding the keyboard window, so the key can be made reachable only after
    // it.
    ShowLabelKey();
  }
  // Presses the label key; the pop-up is dismissed unless a row is given.
  void Press(std::optional<int> row = std::nullopt) {
    // The answer must be waiting before the click, which is what brings the pop-up up.
    if (row) ui.AnswerPopUp(*row);
    ui.Click(*w().TastoLabel);
  }
  std::vector<std::string> Menu() {
    std::vector<std::string> out;
    for (int i = 0; i < w().TastoLabel->RowCount(); ++i) out.push_back(w().TastoLabel->List(i));
    return out;
  }
};

TEST_F(LabelKeyTest, WithoutAUsableCurrentGroupTheMenuOnlyOpensTheLabelsWindow) {
  Label("G1", "a", "A");
  Group("Empty");
  Label("Outside", "secret", "S");
  // "Empty" exists but holds nothing. The last two would reach real folders if simply joined to
  // the root: G1 itself, and the root.
  for (std::string current : {"", "none", "NoNe", "Deleted", "Empty", "../Gruppi/G1", "G1/.."}) {
    SCOPED_TRACE("GruppoSel: " + current);
    w().GruppoSel = current;
    // A stale count, so that the 0 below is seen to come from the press.
    w().NumeroRigheLabelBevelButton = 7;
    Press();
    EXPECT_EQ(Menu(), (std::vector<std::string>{"Open Labels Window"}));
    EXPECT_EQ(w().NumeroRigheLabelBevelButton, 0);
  }
  EXPECT_EQ(gui::Existing<LabelManagerWindow>(), nullptr);
  Press(0);
  LabelManagerWindow* manager = gui::Existing<LabelManagerWindow>();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->Visible());
  EXPECT_EQ(w().GruppoSel, "G1/..");
}

TEST_F(LabelKeyTest, AFullMenuListsLabelsThenGroupsSkippingInvisibleItems) {
  for (std::string t : {"a", "b", "c"}) Label("G1", t, "text " + t);
  Label("G1", ".invisible", "");
  Group("G2");
  Group(".hidden group");
  w().GruppoSel = "G1";
  Press();
  EXPECT_EQ(Menu(), (std::vector<std::string>{"a", "b", "c", "-", "G1", "G2"}));
  EXPECT_TRUE(w().TastoLabel->IsSeparator(3));
  EXPECT_EQ(w().NumeroRigheLabelBevelButton, 3);
  EXPECT_EQ(w().NumeroRigheGruppiBevelButton, 2);
  // The total leaves the separator out: 3 labels and 2 groups make 5, though the menu has 6 rows.
  EXPECT_EQ(w().NumeroRigheTotaleBevelButton, 5);
  // The hidden label is counted here, the hidden group is not.
  EXPECT_EQ(w().FileInvisibili, 1);
  ASSERT_TRUE(application().CartellaEtichette);
  EXPECT_EQ(fs::path(application().CartellaEtichette->AbsolutePath()), root() / "G1");

  // Row 1 types the text of "b"; row 5 makes "G2" current, and the next press lists G2.
  LabelKeyChoice b = LabelKeyChoiceFor(w(), 1);
  EXPECT_EQ(b.kind, LabelKeyChoice::TypeLabel);
  EXPECT_EQ(b.text, "text b");
  // Three labels and the separator take rows 0 to 3, so row 5 is the second group.
  Press(5);
  EXPECT_EQ(w().GruppoSel, "G2");
  EXPECT_EQ(gui::Existing<LabelManagerWindow>(), nullptr);
  Press();
  EXPECT_EQ(Menu(), (std::vector<std::string>{"Open Labels Window"}));
}

TEST_F(LabelKeyTest, EveryLabelRowTypesThePlainTextOfTheFileItShows) {
  gui::TextStyle red;
  red.color = gui::Color{255, 0, 0};
  StyledLabel("G", "1 greeting", {{"Good ", {}}, {"morning", red}});
  // If row numbers counted this hidden item, a row would type another file than the one it shows.
  Label("G", ".between", "never typed");
  Label("G", "2 sign", "Kind regards,\nM.");
  fs::create_directories(root() / "G" / "3 folder");
  Label("G", "4 gone", "soon deleted");
  w().GruppoSel = "G";
  Press();
  // Removed after the menu was built: row 3 is still there and gives the empty text, as the folder
  // in row 2 does.
  fs::remove(root() / "G" / "4 gone");

  const std::pair<int, std::string> rows[] = {
      {0, "Good morning"}, {1, "Kind regards,\nM."}, {2, ""}, {3, ""}};
  for (auto& [row, text] : rows) {
    LabelKeyChoice c = LabelKeyChoiceFor(w(), row);
    EXPECT_EQ(c.kind, LabelKeyChoice::TypeLabel) << row;
    EXPECT_EQ(c.text, text) << row;
  }
  // The separator chooses nothing.
  EXPECT_EQ(LabelKeyChoiceFor(w(), 4).kind, LabelKeyChoice::Nothing);

  // Choosing a row types by the clipboard and Command-V, then clicks when the click is on.
  for (std::string flag : {"acceso", "spento"}) {
    SCOPED_TRACE(flag);
    w().SuonoTasto = flag;
    ui.clipboard = "before";
    fakes.key_poster.clear();
    // Sounds add up over the passes, so only the difference tells.
    size_t sounds = ui.SoundsPlayed().size();
    Press(1);
    EXPECT_EQ(ui.clipboard, "Kind regards,\nM.");
    EXPECT_FALSE(fakes.key_poster.events().empty());
    EXPECT_EQ(ui.SoundsPlayed().size(), sounds + (flag == "acceso" ? 1 : 0));
  }
  EXPECT_EQ(w().GruppoSel, "G");
  EXPECT_EQ(gui::Existing<LabelManagerWindow>(), nullptr);
}

TEST_F(LabelKeyTest, ALabelThatIsNoOrdinaryFileTypesNothingAndNothingWaits) {
  ::alarm(60);  // a pipe waited on would hang the test: the alarm ends it
  LabelsThatAreNoOrdinaryFiles("G");
  w().GruppoSel = "G";
  Press();
  ASSERT_EQ(Menu(), (std::vector<std::string>{"a", "b pipe", "c zero", "d huge", "-", "G"}));
  // As for a label whose file has gone: the empty text.
  for (int row : {1, 2, 3, 0}) {
    ui.clipboard = "before";
    Press(row);
    EXPECT_EQ(ui.clipboard, row == 0 ? "A" : "") << row;
  }
  ::alarm(0);
}

TEST_F(LabelKeyTest, GroupRowsStillChooseWhenTheCurrentGroupHoldsOnlyInvisibleItems) {
  Label("G1", ".only", "");
  Group("G2");
  w().GruppoSel = "G1";
  Press();
  // A hidden item is enough to keep the full menu, where a folder without items gives only the row
  // for the labels window. The separator is then row 0.
  EXPECT_EQ(Menu(), (std::vector<std::string>{"-", "G1", "G2"}));
  EXPECT_EQ(w().NumeroRigheLabelBevelButton, 0);
  Press(2);
  EXPECT_EQ(w().GruppoSel, "G2");
  EXPECT_EQ(gui::Existing<LabelManagerWindow>(), nullptr);
}

TEST_F(LabelKeyTest, HoverShowsTheKeyPressedOnlyWhenHighlightingIsOn) {
  for (std::string flag : {"acceso", "spento"}) {
    w().EvidenziaTasto = flag;
    ui.Hover(*w().TastoLabel);
    EXPECT_EQ(w().TastoLabel->Value(), flag == "acceso") << flag;
    // Set by hand, so that leaving the key shows whether it resets the value (highlighting on) or
    // lets it be (off).
    w().TastoLabel->SetValue(true);
    ui.MoveAway();
    EXPECT_EQ(w().TastoLabel->Value(), flag != "acceso") << flag;
    w().TastoLabel->SetValue(false);
  }
}

}  // namespace
}  // namespace keyboard::tests
