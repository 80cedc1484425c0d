// Window sizes, moves, resizing by the user and transparency.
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

class Sized : public gui::Window {
 public:
  Log log;
  // A Resized handler that sizes the window again, as a keyboard snapping its width to a grid.
  int snap_to = 0;

 protected:
  void Layout() override {
    // The design size of 440 x 305 is what the tests start from, and the limits lie on both sides
    // of it.
    SetWidth(440);
    SetHeight(305);
    SetMinWidth(330);
    SetMinHeight(170);
    SetMaxWidth(4400);
    SetMaxHeight(2800);
  }
  void Resized() override {
    log.push_back("Resized " + std::to_string(Width()) + "x" + std::to_string(Height()));
    // Integer division rounds down to a multiple: 500 / 44 * 44 is 484. SetWidth calls Resized
    // again before it returns, and the remainder test ends the nesting, as 484 is already a
    // multiple. With snap_to 0 the division is never reached.
    if (snap_to && Width() % snap_to != 0) SetWidth(Width() / snap_to * snap_to);
    log.push_back("Resized end " + std::to_string(Width()));
  }
  void Resizing() override { log.push_back("Resizing " + std::to_string(Width())); }
  void Moved() override {
    log.push_back("Moved " + std::to_string(Left()) + "," + std::to_string(Top()));
  }
};

class WindowTest : public ::testing::Test {
 protected:
  // Runs after the members below are constructed, so the application and the window exist before
  // the driver starts.
  void SetUp() override { ui.Start(); }
  gui::testing::HeadlessDriver ui;
  // Must stand between ui, which it is built from, and w, which is obtained once an application
  // exists.
  App app{ui, ui.clock};
  Sized& w = gui::Instance<Sized>();
};

TEST_F(WindowTest, DesignValuesRaiseNothingAndTheWindowStartsHidden) {
  EXPECT_EQ(w.Width(), 440);
  EXPECT_EQ(w.Height(), 305);
  EXPECT_FALSE(w.Visible());
  EXPECT_EQ(w.log, Log{});
}

TEST_F(WindowTest, ASizeSetByCodeIsTakenAsItIsAndRaisesResizedAtOnceWhenItChanges) {
  w.SetHeight(100);  // below the minimum: kept
  EXPECT_EQ(w.Height(), 100);
  w.SetHeight(100);  // no change, no event
  // Above the maximum width of 4400 and kept too: the limits bind the user's resizing, not the
  // code's.
  w.SetWidth(5000);
  EXPECT_EQ(w.log,
            (Log{"Resized 440x100", "Resized end 440", "Resized 5000x100", "Resized end 5000"}));
}

TEST_F(WindowTest, ResizedNestsWhenItsHandlerSizesTheWindowAgain) {
  w.snap_to = 44;
  w.SetWidth(500);
  EXPECT_EQ(w.Width(), 484);
  // The outer call finishes after the nested one and reads the width afresh, so both end lines say
  // 484.
  EXPECT_EQ(w.log,
            (Log{"Resized 500x305", "Resized 484x305", "Resized end 484", "Resized end 484"}));
}

TEST_F(WindowTest, TheUsersResizeIsBoundByTheMinimumAndMaximum) {
  // clang-format off
  const struct { int w, h, want_w, want_h; } cases[] = {
    {100, 100, 330, 170}, {9999, 9999, 4400, 2800}, {500, 400, 500, 400},
  };
  // clang-format on
  for (auto c : cases) {
    // Each case starts from the size the previous one left; the first, 100 x 100, is raised to the
    // minimum of 330 x 170.
    auto got = ui.ResizeByUser(w, c.w, c.h);
    EXPECT_EQ(got, std::make_pair(c.want_w, c.want_h)) << c.w << "x" << c.h;
  }
  // Even for a resize in one go, Resizing comes first, and it already sees the bounded width.
  EXPECT_EQ(w.log.front(), "Resizing 330");
  EXPECT_EQ(w.log[1], "Resized 330x170");
}

TEST_F(WindowTest, ALiveResizeRaisesResizingAtEveryStepAndResizedAtTheEnd) {
  ui.DragResize(w, {{450, 305}, {460, 305}, {100, 305}});
  // The last step asks for 100 and is held at 330. Resized comes once, because the width ended up
  // different from the 440 at the start.
  EXPECT_EQ(w.log, (Log{"Resizing 450", "Resizing 460", "Resizing 330", "Resized 330x305",
                        "Resized end 330"}));
  w.log.clear();
  ui.DragResize(w, {{400, 305}, {330, 305}});  // back where it began: nothing resized
  EXPECT_EQ(w.log, (Log{"Resizing 400", "Resizing 330"}));
}

TEST_F(WindowTest, MovedIsRaisedOnlyForTheUsersMoves) {
  w.SetLeft(10);
  w.SetTop(20);
  EXPECT_EQ(w.log, Log{});
  ui.MoveByUser(w, 30, 40);
  // One event covers both coordinates, and the earlier SetLeft and SetTop left no trace in the
  // log.
  EXPECT_EQ(w.log, Log{"Moved 30,40"});
  EXPECT_EQ(w.Left(), 30);
}

TEST_F(WindowTest, TransparencyLevelsReachThePlatformUnchanged) {
  // Negative levels and ones above 255 are included to show that no clamping happens on the way.
  for (int level : {0, 240, -29, 269}) EXPECT_TRUE(w.SetTransparency(level));
  ASSERT_EQ(ui.TransparencyCalls().size(), 4u);
  EXPECT_EQ(ui.TransparencyCalls()[2].level, -29);
  EXPECT_EQ(ui.TransparencyCalls()[3].window, &w);
  EXPECT_EQ(w.Transparency(), 269);
}

TEST_F(WindowTest, ShowBringsAWindowToTheFrontAndHideLeavesIt) {
  // Windows are asked for by type, so a second window needs a class of its own.
  class Second : public gui::Window {};
  auto& s = gui::Instance<Second>();
  w.Show();
  s.Show();
  EXPECT_EQ(app.FrontWindow(), &s);
  w.Show();
  EXPECT_EQ(app.FrontWindow(), &w);
  w.Hide();
  // Hiding the front window hands the front to the next visible one behind it.
  EXPECT_EQ(app.FrontWindow(), &s);
  EXPECT_FALSE(w.Visible());
}

}  // namespace
