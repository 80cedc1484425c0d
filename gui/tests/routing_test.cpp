// Mouse routing: which control gets the pointer's events, in which order, and what a press does.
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

// Buttons along the top row of a 300 x 200 window at (100, 100):
//   A 0-39 (MouseDown answers `a_takes`), B 40-79 (toggle), D 80-119 under a disabled C,
//   E 120-159 under F 130-169, and a hidden H over A.
class RoutingWindow : public gui::Window {
 public:
  Log log;
  bool a_takes = false;

 protected:
  void Layout() override {
    SetLeft(100);
    SetTop(100);
    SetWidth(300);
    SetHeight(200);
  }
  void CreateControls() override {
    Button("A", 0, 40);
    Button("B", 40, 40).SetButtonType(1);
    Button("D", 80, 40);
    Button("C", 80, 40).SetEnabled(false);
    Button("E", 120, 40);
    Button("F", 130, 40);
    Button("H", 0, 40).SetVisible(false);
    auto& label = New<gui::StaticText>("Label");
    label.SetBounds(0, 150, 300, 50);
    Bind(label, "MouseEnter", &RoutingWindow::LabelEnter);
  }
  void MouseEnter() override { log.push_back("win.Enter"); }
  void MouseExit() override { log.push_back("win.Exit"); }
  bool MouseDown(int x, int y) override {
    log.push_back("win.Down " + std::to_string(x) + "," + std::to_string(y));
    return false;
  }

 private:
  gui::BevelButton& Button(const std::string& name, int left, int width) {
    auto& b = New<gui::BevelButton>(name);
    b.SetBounds(left, 0, width, 20);
    Bind(b, "MouseEnter", &RoutingWindow::Enter);
    Bind(b, "MouseExit", &RoutingWindow::Exit);
    Bind(b, "MouseDown", &RoutingWindow::Down);
    Bind(b, "MouseUp", &RoutingWindow::Up);
    Bind(b, "Action", &RoutingWindow::Action);
    return b;
  }
  void Enter(gui::BevelButton& b) { log.push_back(b.Name() + ".Enter"); }
  void LabelEnter(gui::StaticText& t) { log.push_back(t.Name() + ".Enter"); }
  void Exit(gui::BevelButton& b) { log.push_back(b.Name() + ".Exit"); }
  bool Down(gui::BevelButton& b, int x, int y) {
    log.push_back(b.Name() + ".Down " + std::to_string(x) + "," + std::to_string(y));
    return b.Name() == "A" && a_takes;
  }
  bool Up(gui::BevelButton& b, int x, int y) {
    log.push_back(b.Name() + ".Up " + std::to_string(x) + "," + std::to_string(y));
    return false;
  }
  void Action(gui::BevelButton& b) {
    log.push_back(b.Name() + ".Action" + (b.ButtonType() == 1 ? b.Value() ? " on" : " off" : ""));
  }
};

// A step: move to (x, y) in the window, or press ('d') or release ('u') where the pointer is.
struct Step {
  char what;
  int x = 0, y = 0;
};
Step M(int x, int y) {
  return {'m', x, y};
}
const Step D{'d'};
const Step U{'u'};

struct RoutingCase {
  const char* name;
  bool a_takes;
  std::vector<Step> steps;
  Log log;
};

TEST(MouseRouting, RoutesEveryCaseOfTheTable) {
  // clang-format off
  const RoutingCase cases[] = {
    {"enter and exit a control", false, {M(10, 10), M(200, 100)},
     {"win.Enter", "A.Enter", "A.Exit"}},
    {"exit strictly before enter", false, {M(10, 10), M(50, 10)},
     {"win.Enter", "A.Enter", "A.Exit", "B.Enter"}},
    {"click raises action", false, {M(10, 10), D, U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Action"}},
    {"toggle flips before action", false, {M(50, 5), D, U, D, U},
     {"win.Enter", "B.Enter", "B.Down 10,5", "B.Action on", "B.Down 10,5", "B.Action off"}},
    {"release elsewhere: no action", false, {M(10, 10), D, M(50, 10), U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Exit", "B.Enter"}},
    {"out and back before release: action", false, {M(10, 10), D, M(200, 100), M(20, 10), U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Exit", "A.Enter", "A.Action"}},
    {"captured: MouseUp, no action", true, {M(10, 10), D, U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Up 10,10"}},
    {"captured: no enter/exit until release, then synced", true,
     {M(10, 10), D, M(50, 10), M(200, 100), U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Up 200,100", "A.Exit"}},
    {"captured: release over another control", true, {M(10, 10), D, M(50, 10), U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Up 50,10", "A.Exit", "B.Enter"}},
    {"captured: back over the control, no enter", true, {M(10, 10), D, M(50, 10), M(5, 5), U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Up 5,5"}},
    {"captured: release outside the window", true, {M(10, 10), D, M(900, 900), U},
     {"win.Enter", "A.Enter", "A.Down 10,10", "A.Up 900,900", "A.Exit", "win.Exit"}},
    {"disabled control on top is passed over", false, {M(90, 10), D, U},
     {"win.Enter", "D.Enter", "D.Down 10,10", "D.Action"}},
    {"hidden control on top is passed over", false, {M(5, 5)},
     {"win.Enter", "A.Enter"}},
    {"the latest created is on top", false, {M(135, 10), M(125, 10)},
     {"win.Enter", "F.Enter", "F.Exit", "E.Enter"}},
    {"control exits before the window", false, {M(10, 10), M(-50, 10)},
     {"win.Enter", "A.Enter", "A.Exit", "win.Exit"}},
    {"press on no control goes to the window", false, {M(200, 100), D, U},
     {"win.Enter", "win.Down 200,100"}},
    {"press on a label goes to the window", false, {M(20, 160), D, U},
     {"win.Enter", "Label.Enter", "win.Down 20,160"}},
  };
  // clang-format on
  for (const auto& c : cases) {
    gui::testing::HeadlessDriver ui;
    App app(ui, ui.clock);
    auto& w = gui::Instance<RoutingWindow>();
    w.Show();
    ui.Start();
    w.a_takes = c.a_takes;
    for (const Step& s : c.steps) {
      if (s.what == 'm') ui.MoveTo(w, s.x, s.y);
      if (s.what == 'd') ui.Press();
      if (s.what == 'u') ui.Release();
    }
    EXPECT_EQ(w.log, c.log) << c.name;
  }
}

TEST(MouseRouting, PointerReadsWhereItIsAndWhetherItIsDown) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& w = gui::Instance<RoutingWindow>();
  w.Show();
  ui.Start();
  ui.MoveTo(w, 10, 10);
  EXPECT_EQ(gui::System::MouseX(), 110);
  EXPECT_EQ(gui::System::MouseY(), 110);
  EXPECT_FALSE(gui::System::MouseDown());
  ui.Press();
  EXPECT_TRUE(gui::System::MouseDown());
  ui.Release();
  EXPECT_FALSE(gui::System::MouseDown());
}

class Plain : public gui::Window {
 public:
  Log* log = nullptr;
  std::string name;

 protected:
  void MouseEnter() override { log->push_back(name + ".Enter"); }
  void MouseExit() override { log->push_back(name + ".Exit"); }
};
class Other : public Plain {};

TEST(MouseRouting, LeavesOneWindowBeforeEnteringTheNextAndTheKeysLieUnderTheProgramsWindows) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  Log log;
  auto& a = gui::Instance<Plain>();
  auto& b = gui::Instance<Other>();
  a.log = b.log = &log;
  a.name = "a";
  b.name = "b";
  a.SetLeft(0), a.SetTop(0), a.SetWidth(100), a.SetHeight(100);
  b.SetLeft(50), b.SetTop(0), b.SetWidth(100), b.SetHeight(100);
  b.Show();
  a.Show();  // a is in front now
  ui.Start();
  ui.MoveTo(60, 10);
  ui.MoveTo(120, 10);
  EXPECT_EQ(log, (Log{"a.Enter", "a.Exit", "b.Enter"}));
  // A floating window floats above the one shown last.
  b.SetFrame(7);
  log.clear();
  ui.MoveTo(60, 10);
  EXPECT_EQ(log, Log{});
  EXPECT_EQ(app.WindowAt(60, 10), &b);
  // The program's windows come up in front of a floating window of OwnWindowsInFront (the keys):
  // the pointer over one is not over the keys under it.
  b.SetOwnWindowsInFront(true);
  EXPECT_EQ(app.WindowAt(60, 10), &a);
  ui.MoveTo(60, 10);
  EXPECT_EQ(log, (Log{"b.Exit", "a.Enter"}));
  // Where the desktop tells which window the pointer is over, that one has it.
  log.clear();
  app.Mouse().MoveTo(70, 10, b);
  EXPECT_EQ(log, (Log{"a.Exit", "b.Enter"}));
}

// A bevel button with a menu pops it up at the press; the chosen row is its action.
class MenuWindow : public gui::Window {
 public:
  Log log;
  bool take = false;

 protected:
  void CreateControls() override {
    auto& b = New<gui::BevelButton>("Labels");
    b.SetBounds(0, 0, 40, 20);
    b.SetHasMenu(1);
    Bind(b, "MouseDown", &MenuWindow::Down);
    Bind(b, "Action", &MenuWindow::Action);
  }

 private:
  bool Down(gui::BevelButton& b, int, int) {
    b.DeleteAllRows();
    b.AddRow("one");
    b.AddSeparator();
    b.AddRow("two");
    return take;
  }
  void Action(gui::BevelButton& b) {
    log.push_back("Action " + std::to_string(b.MenuValue()) + " " + b.List(b.MenuValue()));
  }
};

TEST(MouseRouting, APopUpButtonShowsItsMenuAtThePressAndActsOnTheChosenRow) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& w = gui::Instance<MenuWindow>();
  w.Show();
  ui.Start();
  auto& b = w.Get<gui::BevelButton>("Labels");
  ui.AnswerPopUp(2);
  ui.Click(b);
  EXPECT_EQ(w.log, Log{"Action 2 two"});
  EXPECT_EQ(b.RowCount(), 3);
  EXPECT_TRUE(b.IsSeparator(1));
  // Dismissed, or a separator chosen: no action.
  ui.Click(b);
  ui.AnswerPopUp(1);
  ui.Click(b);
  EXPECT_EQ(w.log, Log{"Action 2 two"});
  // A MouseDown that takes the press over keeps the menu shut.
  w.take = true;
  ui.Click(b);
  EXPECT_EQ(ui.PopUps().size(), 3u);
}

}  // namespace

// What a control or window did with the pointer, leaving out where it hovered.
Log Acts(const Log& log) {
  Log out;
  for (const auto& e : log) {
    if (e.find("Enter") == std::string::npos && e.find("Exit") == std::string::npos)
      out.push_back(e);
  }
  return out;
}

// While a modal loop runs, the other windows take presses only on their controls that act during
// one; a sheet keeps them from its own window, and from no other. The pointer's movement, entering
// and leaving reach every window and control as at any other time.
TEST(MouseRouting, AModalLoopOrASheetKeepsThePressesButNotThePointerFromTheWindowsItBlocks) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& w = gui::Instance<RoutingWindow>();
  auto& other = gui::Instance<Plain>();
  Log other_log;
  other.log = &other_log;
  other.name = "other";
  other.SetLeft(500), other.SetTop(100), other.SetWidth(100), other.SetHeight(100);
  w.Get<gui::BevelButton>("A").SetActsDuringModal(true);
  w.Show();
  other.Show();
  ui.Start();
  auto click = [&](const char* name) { ui.Click(w.Get<gui::BevelButton>(name)); };

  auto& modal = gui::Instance<Other>();
  modal.log = &other_log;
  modal.name = "modal";
  ui.WhenModal([&](gui::Window&) {
    ui.MoveAway();
    w.log.clear();
    click("A");
    click("B");
    ui.ClickAt(w, 200, 100);  // the window's own background
    ui.MoveAway();
    EXPECT_EQ(w.log, (Log{"win.Enter", "A.Enter", "A.Down 20,10", "A.Action", "A.Exit", "B.Enter",
                          "B.Exit", "win.Exit"}));
    EXPECT_FALSE(app.TakesInput(other));
    EXPECT_FALSE(w.KeyPress(gui::Key::Return));
    // The pointer comes to rest on the window before the loop ends.
    w.log.clear();
    ui.MoveTo(w, 60, 10);
    EXPECT_EQ(w.log, (Log{"win.Enter", "B.Enter"}));
    modal.Hide();
  });
  modal.SetLeft(300), modal.SetTop(300);
  modal.ShowModal();
  EXPECT_EQ(ui.StarvedModals(), 0);
  // Inside, as its raised MouseEnter said: leaving raises MouseExit, and nothing enters twice.
  EXPECT_TRUE(w.Mouse().Inside());
  EXPECT_EQ(w.Mouse().Hovered(), &w.Get<gui::BevelButton>("B"));
  w.log.clear();
  click("B");
  EXPECT_EQ(w.log, (Log{"B.Down 20,10", "B.Action on"}));

  // A sheet over the window: nothing of the window acts, the other window goes on as before.
  auto& sheet = gui::Instance<Other>();
  sheet.SetFrame(8);
  sheet.AttachTo(w);
  sheet.Show();
  EXPECT_FALSE(app.InModalLoop());  // the plain show returned at once
  w.log.clear();
  click("A");
  click("B");
  EXPECT_FALSE(w.UserClose());
  EXPECT_EQ(Acts(w.log), Log{});
  EXPECT_TRUE(app.TakesInput(other));
  sheet.Close();
  click("B");
  EXPECT_EQ(Acts(w.log), (Log{"B.Down 20,10", "B.Action off"}));
}
