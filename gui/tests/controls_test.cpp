// The controls' own rules: what a click does, what setting a value from code raises.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"

namespace {

using Log = std::vector<std::string>;

class App : public gui::Application {
 public:
  using Application::Application;
};

// One of each control, each event logged by name.
class Panel : public gui::Window {
 public:
  Log log;

 protected:
  void Layout() override {
    SetWidth(400);
    SetHeight(300);
  }
  void CreateControls() override {
    Add<gui::BevelButton>("Toggle", 0, 0).SetButtonType(1);
    Add<gui::CheckBox>("Check", 40, 0);
    Add<gui::DisclosureTriangle>("Triangle", 80, 0);
    auto& s = Add<gui::Slider>("Slider", 120, 0);
    s.SetMinimum(0);
    s.SetMaximum(10);
    s.SetValue(5);  // a design value, before the handler is bound
    Add<gui::PushButton>("OK", 200, 0).SetDefault(true);
    Add<gui::PushButton>("Cancel", 240, 0).SetCancel(true);
    auto& tabs = Add<gui::TabPanel>("Tabs", 0, 100);
    tabs.AppendTab("General");
    tabs.AppendTab("Looks");
    Add<gui::CheckBox>("OnPage2", 0, 120).SetPanel(&tabs, 1);
    auto& list = Add<gui::ListBox>("List", 0, 200);
    list.SetHeight(80);
    Add<gui::Canvas>("Canvas", 100, 200);
    // Handlers after every design value.
    for (int i = 0; i < ControlCount(); ++i) BindAll(ControlAt(i));
  }

 private:
  template <class C>
  C& Add(const std::string& name, int left, int top) {
    auto& c = New<C>(name);
    c.SetBounds(left, top, 40, 20);
    return c;
  }
  void BindAll(gui::Control& c) {
    for (const char* e : {"Action", "ValueChanged", "Change"}) {
      c.Handlers().Bind(e, [this, e](gui::Control& s, const gui::EventArgs&) {
        log.push_back(s.Name() + "." + e);
        return false;
      });
    }
    c.Handlers().Bind("CellClick", [this](gui::Control&, const gui::EventArgs& a) {
      log.push_back("CellClick " + std::to_string(a.row) + "," + std::to_string(a.column));
      return a.row == 2;  // row 2 keeps its click
    });
    c.Handlers().Bind("Paint", [](gui::Control&, const gui::EventArgs& a) {
      a.graphics->DrawString("hi", 1, 2);
      return false;
    });
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Show();
    ui.Start();
  }
  gui::testing::HeadlessDriver ui;
  App app{ui, ui.clock};
  Panel& w = gui::Instance<Panel>();
};

TEST(Mnemonic, CaptionsShowWithoutTheirMarkers) {
  // clang-format off
  const std::pair<const char*, const char*> cases[] = {
    {"&&", "&"}, {"&a", "a"}, {"f&ile", "file"}, {"a&", "a"}, {"&&&x", "&x"},
    {"Tom & Jerry", "Tom  Jerry"}, {"&&&&", "&&"}, {"", ""}, {"plain", "plain"},
  };
  // clang-format on
  for (auto [caption, shown] : cases) EXPECT_EQ(gui::MnemonicDisplay(caption), shown) << caption;
}

TEST_F(ControlsTest, ValuesSetByCodeRaiseNothingButForCheckBoxAndSlider) {
  w.Get<gui::BevelButton>("Toggle").SetValue(true);
  w.Get<gui::DisclosureTriangle>("Triangle").SetValue(true);
  EXPECT_EQ(w.log, Log{});
  auto& check = w.Get<gui::CheckBox>("Check");
  check.SetValue(true);
  check.SetValue(true);  // no change, no event
  check.SetValue(false);
  auto& slider = w.Get<gui::Slider>("Slider");
  slider.SetValue(7);
  slider.SetValue(7);
  EXPECT_EQ(w.log, (Log{"Check.Action", "Check.Action", "Slider.ValueChanged"}));
}

TEST_F(ControlsTest, ClicksFlipTheirControlsBeforeAction) {
  auto& toggle = w.Get<gui::BevelButton>("Toggle");
  auto& triangle = w.Get<gui::DisclosureTriangle>("Triangle");
  auto& check = w.Get<gui::CheckBox>("Check");
  toggle.Handlers().Bind("Action", [&](gui::Control&, const gui::EventArgs&) {
    w.log.push_back(std::string("Toggle.Action value ") + (toggle.Value() ? "1" : "0"));
    return false;
  });
  ui.Click(toggle);
  ui.Click(triangle);
  ui.Click(check);
  EXPECT_EQ(w.log, (Log{"Toggle.Action value 1", "Triangle.Action", "Check.Action"}));
  EXPECT_TRUE(triangle.Value());
  EXPECT_TRUE(check.Value());
}

TEST_F(ControlsTest, ASliderKeepsItsValueInRangeAndReportsEveryChange) {
  auto& s = w.Get<gui::Slider>("Slider");
  s.SetValue(99);
  EXPECT_EQ(s.Value(), 10);
  s.SetValue(-3);
  EXPECT_EQ(s.Value(), 0);
  s.SetMinimum(4);  // the value follows the bound
  EXPECT_EQ(s.Value(), 4);
  s.SetMaximum(100);
  EXPECT_EQ(s.Value(), 4);
  EXPECT_EQ(w.log, Log(3, "Slider.ValueChanged"));
  w.log.clear();
  s.UserDrag({10, 20, 30});  // not live: only where it is let go
  EXPECT_EQ(s.Value(), 30);
  EXPECT_EQ(w.log.size(), 1u);
  s.SetLiveScroll(true);
  s.UserDrag({31, 32, 32, 33});
  EXPECT_EQ(w.log.size(), 4u);
  s.SetLineStep(2);
  s.SetPageStep(25);
  s.UserLineSteps(-1);
  EXPECT_EQ(s.Value(), 31);
  s.UserPageSteps(3);
  EXPECT_EQ(s.Value(), 100);
  s.UserPageSteps(2'000'000'000);  // far past the end: still the maximum
  EXPECT_EQ(s.Value(), 100);
  EXPECT_EQ(w.log.size(), 6u);
  s.SetValues(1000, 2000, 3000);  // a design whose value lies above the old maximum
  EXPECT_EQ(s.Value(), 2000);
}

TEST_F(ControlsTest, ControlsOnATabPageShowAndTakeClicksOnlyWithTheirPage) {
  auto& tabs = w.Get<gui::TabPanel>("Tabs");
  auto& on_page = w.Get<gui::CheckBox>("OnPage2");
  EXPECT_FALSE(on_page.Shown());
  ui.Click(on_page);
  EXPECT_FALSE(on_page.Value());
  tabs.UserSelect(1);
  EXPECT_TRUE(on_page.Shown());
  ui.Click(on_page);
  EXPECT_TRUE(on_page.Value());
  EXPECT_EQ(w.log, (Log{"Tabs.Change", "OnPage2.Action"}));
}

TEST_F(ControlsTest, PushButtonsAnswerReturnAndEscape) {
  EXPECT_TRUE(ui.Key(w, gui::Key::Return));
  EXPECT_TRUE(ui.Key(w, gui::Key::Escape));
  w.Get<gui::PushButton>("OK").SetEnabled(false);
  EXPECT_FALSE(ui.Key(w, gui::Key::Enter));
  EXPECT_EQ(w.log, (Log{"OK.Action", "Cancel.Action"}));
}

TEST_F(ControlsTest, AListSelectsOnPressAfterCellClickAndReportsEverySelectionChange) {
  auto& list = w.Get<gui::ListBox>("List");
  for (const char* row : {"alpha", "beta", "gamma"}) list.AddRow(row);
  EXPECT_EQ(list.ListIndex(), -1);
  ui.ClickAt(w, 10, 200 + 25);  // row 1 (rows are 20 high)
  EXPECT_EQ(list.ListIndex(), 1);
  EXPECT_EQ(list.Text(), "beta");
  ui.ClickAt(w, 10, 200 + 45);  // row 2: CellClick keeps the click
  EXPECT_EQ(list.ListIndex(), 1);
  list.SetListIndex(0);  // from code: Change as well
  list.SetListIndex(0);
  list.DeleteAllRows();
  EXPECT_EQ(list.ListIndex(), -1);
  EXPECT_EQ(list.Text(), "");
  EXPECT_EQ(w.log,
            (Log{"CellClick 1,0", "List.Change", "CellClick 2,0", "List.Change", "List.Change"}));
}

TEST_F(ControlsTest, RowsBelowThoseThatFitAreReachedByScrolling) {
  auto& list = w.Get<gui::ListBox>("List");  // 80 high: four rows of 20 fit
  for (int i = 0; i < 10; ++i) list.AddRow("r" + std::to_string(i));
  EXPECT_EQ(list.VisibleRowCount(), 4);
  struct Step {
    int wheel;    // rows the wheel turns (down when positive)
    int top;      // the row then at the top
    int click_y;  // where a click then lands in the list
    int row;      // the row it selects
  };
  const Step steps[] = {
      {0, 0, 65, 3},                     // the fourth row is the last that fits
      {3, 3, 5, 3},    {3, 6, 65, 9},    // the last position shows the last row at the bottom
      {100, 6, 25, 7},                   // never past it
      {-1, 5, 45, 7},  {-100, 0, 5, 0},  // nor above the first row
      {1, 1, 79, 4},                     // the bottom pixel row of the list
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("wheel " + std::to_string(s.wheel) + " to " + std::to_string(s.top));
    ui.Scroll(list, s.wheel);
    EXPECT_EQ(list.ScrollPosition(), s.top);
    EXPECT_EQ(list.RowFromY(s.click_y), s.row);
    w.log.clear();
    ui.ClickAt(w, 10, 200 + s.click_y);
    EXPECT_EQ(list.ListIndex(), s.row);
    EXPECT_EQ(w.log.front(), "CellClick " + std::to_string(s.row) + ",0");
  }
  EXPECT_EQ(list.RowFromY(80), -1);  // below the list

  // A row selected from code comes into view; one already in view scrolls nothing.
  list.SetListIndex(8);
  EXPECT_EQ(list.ScrollPosition(), 5);
  list.SetListIndex(6);
  EXPECT_EQ(list.ScrollPosition(), 5);
  list.SetListIndex(1);
  EXPECT_EQ(list.ScrollPosition(), 1);
  // Fewer rows, or a taller list, never leave a gap below the last row; a new filling starts at the
  // top.
  list.SetScrollPosition(6);
  for (int i = 0; i < 4; ++i) list.RemoveRow(0);
  EXPECT_EQ(list.ScrollPosition(), 2);
  list.SetHeight(120);
  EXPECT_EQ(list.ScrollPosition(), 0);
  list.SetHeight(80);
  list.SetScrollPosition(2);
  list.DeleteAllRows();
  for (int i = 0; i < 10; ++i) list.AddRow("again");
  EXPECT_EQ(list.ScrollPosition(), 0);
}

TEST_F(ControlsTest, AMultipleSelectionListCountsItsRows) {
  auto& list = w.Get<gui::ListBox>("List");
  list.SetSelectionType(1);
  for (const char* row : {"a", "b", "c"}) list.AddRow(row);
  list.SetSelected(0, true);
  list.SetSelected(2, true);
  EXPECT_EQ(list.SelCount(), 2);
  EXPECT_EQ(list.ListIndex(), 0);
  list.RemoveRow(0);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.List(list.ListIndex()), "c");
}

TEST_F(ControlsTest, ACanvasKeepsWhatItsPaintHandlerDrew) {
  auto& canvas = w.Get<gui::Canvas>("Canvas");
  canvas.Refresh();
  ASSERT_NE(canvas.LastPaint(), nullptr);
  ASSERT_EQ(canvas.LastPaint()->Ops().size(), 1u);
  EXPECT_EQ(canvas.LastPaint()->Ops()[0].text, "hi");
}

TEST_F(ControlsTest, AHandlerForTheWrongKindOfControlIsRefusedWhenBound) {
  struct Other : gui::Window {
    void Handler(gui::Slider&) {}
    void BindToCheckBox() { Bind(*Find("c"), "Action", &Other::Handler); }
    void CreateControls() override { New<gui::CheckBox>("c"); }
  };
  auto& o = gui::Instance<Other>();
  EXPECT_DEATH(o.BindToCheckBox(), "");
}

TEST_F(ControlsTest, LockedEdgesFollowTheWindowsSize) {
  auto& stretch = w.New<gui::Separator>("Line");
  stretch.SetBounds(0, 20, 400, 4);
  stretch.SetLockLeft(true);
  stretch.SetLockRight(true);
  auto& right = w.New<gui::StaticText>("Right");
  right.SetBounds(350, 0, 50, 20);
  right.SetLockRight(true);
  auto& bottom = w.New<gui::EditField>("Notes");
  bottom.SetBounds(0, 200, 400, 100);
  bottom.SetLockTop(true);
  bottom.SetLockBottom(true);
  w.SetWidth(500);
  w.SetHeight(250);
  EXPECT_EQ(stretch.Width(), 500);
  EXPECT_EQ(right.Left(), 450);
  EXPECT_EQ(right.Width(), 50);
  EXPECT_EQ(bottom.Height(), 50);
  EXPECT_EQ(bottom.Width(), 400);
}

}  // namespace
