// One captioning of the 47 character keys on a real xkbcommon keymap, with and without latches.
#include <benchmark/benchmark.h>

#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "platform/keyboard_layout_xkb.h"
#include "platform/services_fake.h"

namespace {

void Captions(benchmark::State& state, const char* name, int mask) {
  gui::testing::HeadlessDriver ui;
  keyboard::app application(ui, ui.clock);
  keyboard::Menu();
  platform::FakeServices fakes;
  keyboard::SetServices(fakes.services());
  auto layout = platform::make_named_keyboard_layout(name);
  if (!layout) {
    state.SkipWithError("layout not compiled");
    return;
  }
  auto& w = gui::Create<keyboard::KeyboardWindow>();
  // The window gets a bare pointer while this function keeps ownership, so the keymap has to
  // outlive the window's use of it; the window is closed before the keymap is destroyed on return.
  w.Layout = layout.get();
  // Set once, straight into the field and with no modifier key clicked, so each timed pass
  // captions under the same latches.
  w.KeycodeTastiModificatori = mask;
  for (auto _ : state) {
    w.LayoutTastiera();
    benchmark::DoNotOptimize(w.Tasto(26)->Caption());
  }
  w.Close();
  keyboard::ClearServices();
}

BENCHMARK_CAPTURE(Captions, us_plain, "us", 0)->Unit(benchmark::kMicrosecond);
// 2560 is 512 + 2048, Shift's bit together with Option's.
BENCHMARK_CAPTURE(Captions, de_shift_option, "de", 2560)->Unit(benchmark::kMicrosecond);

}  // namespace
