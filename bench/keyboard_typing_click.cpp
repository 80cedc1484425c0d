// One click on a character key with Shift latched: the pointer's press and release routed to the
// key, Scrivi posting it, the click, Shift's key-up and the keys re-captioned on the fake layout.
#include <benchmark/benchmark.h>

#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "keyboard/shell/app.h"
#include "platform/services_fake.h"

namespace {

void BM_ClickCharacterKeyWithShiftLatched(benchmark::State& state) {
  gui::testing::HeadlessDriver ui;
  keyboard::app application(ui, ui.clock);
  application.SetResourceFolder(QB_KEYBOARD_RESOURCES);
  platform::FakeServices fakes;
  for (int code = 0; code < 0x80; ++code) {
    fakes.keyboard_layout.set(code, "a");
    fakes.keyboard_layout.set(code + 512, "A");
  }
  keyboard::SetServices(fakes.services());
  auto& w = gui::Instance<keyboard::KeyboardWindow>();
  ui.Start();
  w.Show();
  w.SuonoTasto = "acceso";
  w.volumeclick = 50;
  w.Tasto(26)->keycode = "00";
  w.TastoShift1->keycode = "38";
  ui.Hover(*w.Tasto(26));
  for (auto _ : state) {
    state.PauseTiming();
    w.TastoShift1_Action(*w.TastoShift1);
    fakes.key_poster.clear();
    state.ResumeTiming();
    ui.Press();
    ui.Release();
    benchmark::DoNotOptimize(fakes.key_poster.events().size());
  }
  if (fakes.key_poster.events().empty()) state.SkipWithError("the key was not typed");
  keyboard::ClearServices();
}
BENCHMARK(BM_ClickCharacterKeyWithShiftLatched)->Unit(benchmark::kMicrosecond);

}  // namespace
