// The press-and-hold pattern the keyboard's keys use: a MouseDown that takes the press over and
// starts a delay timer, a repeat timer while the button stays down, MouseUp wherever it is
// released. Routing, capture and timers working together on the manual clock.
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

class Key : public gui::BevelButton {
 public:
  explicit Key(int index) { SetIndex(index); }
};

class Keyboard : public gui::Window {
 public:
  std::vector<std::string> typed;
  int held = -1;

 protected:
  void Layout() override {
    SetWidth(100);
    SetHeight(40);
  }
  void CreateControls() override {
    for (int i : {0, 1}) {
      auto& k = New<Key>("Key", i);
      k.SetBounds(i * 20, 0, 20, 20);
      k.SetCaption(i == 0 ? "a" : "b");
      Bind(k, "MouseDown", &Keyboard::Key_MouseDown);
      Bind(k, "MouseUp", &Keyboard::Key_MouseUp);
      Bind(k, "Action", &Keyboard::Key_Action);
    }
    auto& delay = New<gui::Timer>("Delay");
    delay.SetMode(0);
    delay.SetPeriod(600);
    Bind(delay, "Action", &Keyboard::Delay_Action);
    auto& repeat = New<gui::Timer>("Repeat");
    repeat.SetMode(0);
    repeat.SetPeriod(200);
    Bind(repeat, "Action", &Keyboard::Repeat_Action);
  }

 private:
  bool Key_MouseDown(Key& k, int, int) {
    k.SetValue(true);
    held = k.Index();
    Get<gui::Timer>("Delay").SetMode(1);
    return true;
  }
  bool Key_MouseUp(Key& k, int, int) {
    k.SetValue(false);
    if (Get<gui::Timer>("Repeat").Mode() == 0) Type(k.Index());
    Get<gui::Timer>("Delay").SetMode(0);
    Get<gui::Timer>("Repeat").SetMode(0);
    return false;
  }
  void Key_Action(Key& k) { typed.push_back("action " + k.Caption()); }
  void Delay_Action(gui::Timer&) { Get<gui::Timer>("Repeat").SetMode(2); }
  void Repeat_Action(gui::Timer&) { Type(held); }
  void Type(int index) { typed.push_back(Get<Key>("Key", index).Caption()); }
};

class PressAndHold : public ::testing::Test {
 protected:
  void SetUp() override {
    w.Show();
    ui.Start();
  }
  gui::testing::HeadlessDriver ui;
  App app{ui, ui.clock};
  Keyboard& w = gui::Instance<Keyboard>();
};

TEST_F(PressAndHold, AShortPressTypesOnceOnRelease) {
  ui.PressAt(w, 5, 5);
  EXPECT_TRUE(w.Get<Key>("Key", 0).Value());
  ui.Advance(300);
  ui.Release();
  EXPECT_EQ(w.typed, std::vector<std::string>{"a"});
  EXPECT_FALSE(w.Get<Key>("Key", 0).Value());
}

TEST_F(PressAndHold, AHeldPressRepeatsAfterTheDelayUntilReleasedAnywhere) {
  ui.PressAt(w, 5, 5);
  ui.Advance(600 + 3 * 200);  // delay, then three repeats
  ui.MoveTo(w, 25, 5);        // over the other key: the press stays with the first
  ui.Advance(200);
  ui.MoveTo(w, 500, 500);  // outside the window
  ui.Release();
  ui.Advance(1000);
  EXPECT_EQ(w.typed, (std::vector<std::string>{"a", "a", "a", "a"}));
}

}  // namespace
