// One sizing pass of the keyboard window at a width that needs no snapping: grid unit, height and
// the placing of every key of the look (what each step of a live resize pays).
#include <benchmark/benchmark.h>

#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "platform/services_fake.h"

namespace {

void SizingPass(benchmark::State& state, int look, bool toolbar) {
  gui::testing::HeadlessDriver ui;
  keyboard::app application(ui, ui.clock);
  keyboard::Menu();
  platform::FakeServices fakes;
  keyboard::SetServices(fakes.services());
  auto& w = gui::Create<keyboard::KeyboardWindow>();
  keyboard::AspettoTastieraestesa().SetChecked(look == 44);
  keyboard::AspettoTastierastandard().SetChecked(look == 36);
  keyboard::AspettoTastieraridotta().SetChecked(look == 29);
  w.ToolbarAttiva = toolbar ? "acceso" : "spento";
  w.SetWidth(10 * look);
  w.RidimensionaTastiera();
  for (auto _ : state) {
    w.RidimensionaTastiera();
    benchmark::DoNotOptimize(w.Ltasto);
  }
  w.Close();
  keyboard::ClearServices();
}

// A step of a live resize: the width changes by one unit of the grid, so every key moves and
// grows (the width set by code raises Resized, which runs the pass).
void ResizeStep(benchmark::State& state) {
  gui::testing::HeadlessDriver ui;
  keyboard::app application(ui, ui.clock);
  keyboard::Menu();
  platform::FakeServices fakes;
  keyboard::SetServices(fakes.services());
  auto& w = gui::Create<keyboard::KeyboardWindow>();
  keyboard::AspettoTastieraestesa().SetChecked(true);
  w.ToolbarAttiva = "spento";
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    w.SetWidth(wide ? 484 : 440);
    benchmark::DoNotOptimize(w.Ltasto);
  }
  w.Close();
  keyboard::ClearServices();
}

BENCHMARK(ResizeStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SizingPass, extended, 44, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SizingPass, extended_toolbar, 44, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SizingPass, reduced, 29, false)->Unit(benchmark::kMicrosecond);

}  // namespace
