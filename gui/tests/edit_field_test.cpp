// The edit field: text, selection, and styles of the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"

namespace {

class App : public gui::Application {
 public:
  using Application::Application;
};

class Notes : public gui::Window {
 protected:
  void CreateControls() override {
    auto& f = New<gui::EditField>("Field");
    f.SetMultiLine(true);
    f.SetStyled(true);
    f.SetTextFont("system");
    f.SetTextSize(14);
    // Counts changes of the text; moving the selection does not raise this event, as the first
    // test's total shows.
    f.Handlers().Bind("TextChange", [this](gui::Control&, const gui::EventArgs&) {
      ++changes;
      return false;
    });
  }

 public:
  int changes = 0;
};

class EditFieldTest : public ::testing::Test {
 protected:
  void SetUp() override { ui.Start(); }
  gui::testing::HeadlessDriver ui;
  App app{ui, ui.clock};
  // Instance runs once app exists, and f is looked up in w, so these members must keep this order.
  Notes& w = gui::Instance<Notes>();
  gui::EditField& f = w.Get<gui::EditField>("Field");
};

TEST_F(EditFieldTest, SelectionCountsCharactersAndSelTextReplacesIt) {
  f.SetText("caffè latte");
  // Characters, not bytes: the è takes two bytes in UTF-8, which would make 12.
  EXPECT_EQ(f.Length(), 11);
  EXPECT_EQ(f.SelStart(), 11);  // the caret goes to the end
  f.SetSelStart(3);
  f.SetSelLength(2);
  EXPECT_EQ(f.SelText(), "fè");
  f.SetSelText("FÉ!");
  EXPECT_EQ(f.Text(), "cafFÉ! latte");
  // The caret lands behind the inserted text: start 3 plus the three characters of "FÉ!".
  EXPECT_EQ(f.SelStart(), 6);
  EXPECT_EQ(f.SelLength(), 0);
  // Out of range positions are kept inside the text.
  f.SetSelStart(100);
  f.SetSelLength(5);
  // The new text has 12 characters, so 100 becomes 12, and from there no character is left to
  // select.
  EXPECT_EQ(f.SelStart(), 12);
  EXPECT_EQ(f.SelLength(), 0);
  // One for SetText and one for SetSelText.
  EXPECT_EQ(w.changes, 2);
}

TEST_F(EditFieldTest, SelectionStylesApplyToTheSelectedCharactersOnly) {
  f.SetText("one two three");
  f.SetSelStart(4);
  f.SetSelLength(3);
  f.SetSelBold(true);
  f.SetSelTextSize(24);
  f.SetSelStart(8);
  f.SetSelLength(5);
  f.SetSelItalic(true);
  f.SetSelUnderline(true);
  f.SetSelTextFont("Times");
  auto runs = f.StyledText();
  // "one ", "two", " " and "three": the space at position 7 was in neither selection and keeps the
  // field's own style as a run of its own.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "one ");
  EXPECT_FALSE(runs[0].style.bold);
  EXPECT_EQ(runs[0].style.size, 14);
  EXPECT_EQ(runs[1].text, "two");
  EXPECT_TRUE(runs[1].style.bold);
  EXPECT_EQ(runs[1].style.size, 24);
  EXPECT_EQ(runs[3].text, "three");
  EXPECT_TRUE(runs[3].style.italic && runs[3].style.underline);
  EXPECT_EQ(runs[3].style.font, "Times");
  // Reading back the selection's style.
  f.SetSelStart(4);
  f.SetSelLength(1);
  EXPECT_TRUE(f.SelBold());
  EXPECT_EQ(f.SelTextSize(), 24);
  // Bold and size were set on "two" but no font, so the field's font still shows through.
  EXPECT_EQ(f.SelTextFont(), "system");
}

TEST_F(EditFieldTest, StylingWithNothingSelectedStylesWhatIsTypedNext) {
  f.SetText("ab");
  f.SetSelBold(true);
  f.UserType("C");
  // The pending bold carries on past the first typed character, and neighbours of equal style join
  // into one run, "CD".
  f.UserType("D");
  auto runs = f.StyledText();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].text, "CD");
  EXPECT_TRUE(runs[1].style.bold);
}

TEST_F(EditFieldTest, StyledTextRoundTripsThroughTheField) {
  std::vector<gui::StyleRun> runs = {{"Hello ", {"Helvetica", 12, false, false, false, {}}},
                                     {"world", {"Times", 18, true, true, false, {255, 0, 0}}}};
  f.SetStyledText(runs);
  EXPECT_EQ(f.Text(), "Hello world");
  // Compares whole runs, so every style member must survive along with the split between the two.
  EXPECT_EQ(f.StyledText(), runs);
  f.SelectAll();
  EXPECT_EQ(f.SelLength(), 11);
}

TEST(Utf8, MalformedBytesDecodeAsReplacementCharacters) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& f = gui::Instance<Notes>().Get<gui::EditField>("Field");
  // The literal is in two pieces because a hex escape takes in all hex digits that follow, and the
  // "b" would otherwise become part of \xC3.
  f.SetText(std::string("a\xC3") + "b\xE2\x82");  // cut sequences: one mark per byte
  // The letters a and b, one mark for the lone \xC3 and two for \xE2\x82.
  EXPECT_EQ(f.Length(), 5);
  EXPECT_EQ(f.Text(), "a\uFFFDb\uFFFD\uFFFD");
}

}  // namespace
