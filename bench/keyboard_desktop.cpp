// The keyboard window drawn by the desktop backend on a private Xvfb: one resize step (the sizing
// pass moves every key) and one caption pass (Shift latched and let go: every character key gets a
// new caption), each until the window has been painted again and the X server has handled the
// drawing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "gui/qt/desktop.h"
#include "gui/qt/window_view.h"
#include "gui/qt/x11_sync.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/resources.h"
#include "keyboard/services.h"
#include "keyboard/shell/startup.h"
#include "platform/keyboard_layout_xkb.h"
#include "platform/services_fake.h"
#include "platform/tests/xvfb.h"
#include "testing/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The time column is the mean, which a few steps held up by the machine's other work move: the
// median is given beside it, in microseconds.
void ReportMedian(benchmark::State& state, std::vector<double> seconds) {
  if (seconds.empty()) return;
  std::sort(seconds.begin(), seconds.end());
  state.counters["median_us"] = seconds[seconds.size() / 2] * 1e6;
}

// The real program's windows on the fakes of the services, but for a real layout's captions.
struct KeyboardOnXvfb {
  KeyboardOnXvfb() {
    if (!server.ok()) return;
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
    desktop = std::make_unique<gui::qt::Desktop>();
    layout = platform::make_named_keyboard_layout("us");
    platform::Services services{fakes.key_poster, *layout,       fakes.speech,
                                fakes.sound,      fakes.transparency, fakes.front_process};
    keyboard::StartupOptions options;
    options.resource_folder = QB_KEYBOARD_RESOURCES;
    program = keyboard::StartProgram(*desktop, clock, services, options);
    program->Start();
    view = desktop->ViewOf(keyboard::Finestra1());
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline && !(view->windowHandle() && view->windowHandle()->isExposed()))
      program->Loop().turn(20);
  }
  ~KeyboardOnXvfb() {
    if (!program) return;
    program->Quit();
    program.reset();
    keyboard::ForgetResources();
    keyboard::ClearServices();
  }
  bool ok() const { return view && view->windowHandle() && view->windowHandle()->isExposed(); }
  // What the desktop does with one turn's changes: the widgets follow, and what they changed is
  // painted and put on the screen; then a round trip, so that the server has drawn it too.
  void Show() {
    desktop->Flush();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateLater);
    gui::qt::SyncWithServer();
  }

  platform::test_support::Xvfb server;
  testing_support::TempDir prefs;
  gui::SteadyClock clock;
  platform::FakeServices fakes;
  std::unique_ptr<platform::KeyboardLayout> layout;
  std::unique_ptr<gui::qt::Desktop> desktop;
  std::unique_ptr<keyboard::app> program;
  QWidget* view = nullptr;
};

void BM_DesktopResizeStep(benchmark::State& state) {
  KeyboardOnXvfb kb;
  if (!kb.ok()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  auto& k = keyboard::Finestra1();
  int step = 0;
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    k.SetWidth(++step % 2 ? 720 : 684);  // whole grid units of the standard look: one pass each
    kb.Show();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.SetIterationTime(times.back());
  }
  ReportMedian(state, times);
}
BENCHMARK(BM_DesktopResizeStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_DesktopCaptionPass(benchmark::State& state) {
  KeyboardOnXvfb kb;
  if (!kb.ok()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  auto& k = keyboard::Finestra1();
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    k.KeycodeTastiModificatori = k.KeycodeTastiModificatori ? 0 : 512;  // Shift
    k.LayoutTastiera();
    kb.Show();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    state.SetIterationTime(times.back());
  }
  ReportMedian(state, times);
}
BENCHMARK(BM_DesktopCaptionPass)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
