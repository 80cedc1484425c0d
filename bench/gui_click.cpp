// One simulated click through the pointer, the window's routing and into a bound handler.
#include <benchmark/benchmark.h>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"

namespace {

class App : public gui::Application {
 public:
  using Application::Application;
};

class Keys : public gui::Window {
 public:
  int64_t actions = 0;

 protected:
  void Layout() override {
    SetWidth(440);
    SetHeight(305);
  }
  void CreateControls() override {
    // A key grid of the keyboard's size: 126 buttons, each with the five key handlers.
    for (int i = 0; i < 126; ++i) {
      auto& k = NewElement<gui::BevelButton>("Key", i);
      k.SetBounds(i % 22 * 20, 25 + i / 22 * 20, 20, 20);
      Bind(k, "MouseEnter", &Keys::Key_MouseEnter);
      Bind(k, "MouseExit", &Keys::Key_MouseExit);
      Bind(k, "MouseDown", &Keys::Key_MouseDown);
      Bind(k, "MouseUp", &Keys::Key_MouseUp);
      Bind(k, "Action", &Keys::Key_Action);
    }
  }

 private:
  void Key_MouseEnter(gui::BevelButton&) {}
  void Key_MouseExit(gui::BevelButton&) {}
  bool Key_MouseDown(gui::BevelButton&, int, int) { return false; }
  bool Key_MouseUp(gui::BevelButton&, int, int) { return false; }
  void Key_Action(gui::BevelButton& b) { actions += b.Index() >= 0; }
};

void BM_ClickOnAKey(benchmark::State& state) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& w = gui::Instance<Keys>();
  w.Show();
  ui.Start();
  // The last key created is on top of the hit test's search: click the first one (worst case).
  auto& key = w.Get<gui::BevelButton>("Key", 0);
  ui.Hover(key);
  for (auto _ : state) {
    ui.Press();
    ui.Release();
  }
  if (w.actions != static_cast<int64_t>(state.iterations())) state.SkipWithError("click lost");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClickOnAKey);

void BM_MoveOntoAKeyAndClick(benchmark::State& state) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  auto& w = gui::Instance<Keys>();
  w.Show();
  ui.Start();
  auto& a = w.Get<gui::BevelButton>("Key", 10);
  auto& b = w.Get<gui::BevelButton>("Key", 11);
  bool flip = false;
  for (auto _ : state) {
    ui.Click(flip ? a : b);  // exit one key, enter the other, press, release
    flip = !flip;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoveOntoAKeyAndClick);

}  // namespace
