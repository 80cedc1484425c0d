// Building the keyboard window: its design values, its 126 controls from the design tables, their
// icons and their bound handlers (what start-up pays once before the loop starts).
#include <benchmark/benchmark.h>

#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "keyboard/shell/app.h"
#include "platform/services_fake.h"

namespace {

void BM_ConstructKeyboardWindow(benchmark::State& state) {
  gui::testing::HeadlessDriver ui;
  keyboard::app application(ui, ui.clock);
  application.SetResourceFolder(QB_KEYBOARD_RESOURCES);
  platform::FakeServices fakes;
  keyboard::SetServices(fakes.services());
  for (auto _ : state) {
    auto& window = gui::Create<keyboard::KeyboardWindow>();
    benchmark::DoNotOptimize(window.ControlCount());
    state.PauseTiming();
    window.Close();
    state.ResumeTiming();
  }
  keyboard::ClearServices();
}
BENCHMARK(BM_ConstructKeyboardWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
