// The desktop backend on a private Xvfb: a program's start-up until its window is mapped, its
// resident memory then, and the time from a click on a key (XTest pointer events) to the key event
// arriving in a focused X client.
//   QB_BENCH_PROGRAM / QB_BENCH_TITLE: the program to start and its window's title (by default QB
//   Keyboard, "QB Keyboard", with a preferences folder of the benchmark's own).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QWidget>
#include <QWindow>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "gui/gui.h"
#include "gui/qt/desktop.h"
#include "gui/qt/tests/x_clicker.h"
#include "gui/qt/window_view.h"
#include "platform/key_poster.h"
#include "platform/key_poster_x11.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/xvfb.h"
#include "qt_x11.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// Resident memory of a process in kB (VmRSS), 0 when unknown.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      status >> kb;
      return kb;
    }
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

void BM_StartUpToWindowMapped(benchmark::State& state) {
  platform::test_support::Xvfb server;
  if (!server.ok()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::string program = Env("QB_BENCH_PROGRAM", QB_KEYBOARD_PROGRAM);
  std::string title = Env("QB_BENCH_TITLE", "QB Keyboard");
  testing_support::TempDir prefs;
  setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
  setenv("DISPLAY", server.display().c_str(), 1);
  unsetenv("QT_QPA_PLATFORM");
  long rss_kb = 0;
  for (auto _ : state) {
    qtbench::MapWatcher watcher(server.display());
    if (!watcher.ok()) {
      state.SkipWithError(("cannot open " + server.display()).c_str());
      return;
    }
    auto start = Clock::now();
    pid_t pid = -1;
    char* argv[] = {program.data(), nullptr};
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the program");
      return;
    }
    bool mapped = watcher.WaitMapped(title, 10000);
    auto took = std::chrono::duration<double>(Clock::now() - start).count();
    rss_kb = ResidentKb(pid);
    kill(pid, SIGKILL);  // whatever its signal mask
    waitpid(pid, nullptr, 0);
    if (!mapped) {
      state.SkipWithError("the window was not mapped");
      return;
    }
    state.SetIterationTime(took);
  }
  state.counters["resident_MB"] = static_cast<double>(rss_kb) / 1024.0;
}
BENCHMARK(BM_StartUpToWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

class App : public gui::Application {
 public:
  using Application::Application;
};

// One key that posts "a" as the keyboard's keys do: at the press.
class OneKey : public gui::Window {
 public:
  platform::KeyPoster* poster = nullptr;
  bool posted = false;

 protected:
  void Layout() override {
    SetTitle("One key");
    SetFrame(7);
    SetLeft(300);
    SetTop(300);
    SetWidth(80);
    SetHeight(60);
  }
  void CreateControls() override {
    auto& key = New<gui::BevelButton>("a");
    key.SetBounds(10, 10, 60, 40);
    key.SetCaption("a");
    key.Handlers().Bind("MouseDown", [this](gui::Control&, const gui::EventArgs&) {
      poster->press_key(0x00);
      posted = true;
      return true;
    });
  }
  void Open() override { Show(); }
};

void BM_ClickToKeyEventInFocusedClient(benchmark::State& state) {
  platform::test_support::Xvfb server;
  if (!server.ok()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  setenv("DISPLAY", server.display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  platform::test_support::KeyReceiver receiver(server.display());
  auto poster = platform::make_x11_key_poster(server.display().c_str());
  qttest::XClicker clicker(server.display());
  gui::qt::Desktop desktop;
  gui::SteadyClock clock;
  App app(desktop, clock);
  auto& w = gui::Create<OneKey>();
  w.poster = poster.get();
  app.Start();
  QWidget* view = desktop.ViewOf(w);
  auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline && !(view->windowHandle() && view->windowHandle()->isExposed()))
    app.Loop().turn(20);
  QPoint centre = view->mapToGlobal(QPoint(40, 30));
  for (auto _ : state) {
    w.posted = false;
    auto start = Clock::now();
    clicker.Click(centre.x(), centre.y());
    while (!w.posted && Clock::now() - start < std::chrono::seconds(5)) app.Loop().turn(5);
    auto events = receiver.take(2);
    auto took = std::chrono::duration<double>(Clock::now() - start).count();
    if (events.empty() || events.front() != "down 38") {
      state.SkipWithError("the key event did not arrive");
      return;
    }
    state.SetIterationTime(took);
    app.Loop().turn(0);  // the release of the click
  }
}
BENCHMARK(BM_ClickToKeyEventInFocusedClient)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace
