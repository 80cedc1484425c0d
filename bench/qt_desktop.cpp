// QB Keyboard as its users meet it, the real program on a private Xvfb: its start-up until its
// window is mapped (and until it is first drawn into), against a bare Qt 6 window that posts keys
// started the same way (the two interleaved, so both see the same machine), its resident memory
// once it has settled (speech and sound set up), and the time from a click on one of its keys
// (XTest pointer events from another client, as a pen gives them) to the key event arriving in a
// focused X client.
//
// QB_OTHER_KEYBOARD=/path/to/another/qbkeyboard adds that build to the start-up's turns (keyboard,
// other, bare, keyboard, ...): the two builds' medians, and the median and range of their ratio
// start by start.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "gui/qt/tests/x_clicker.h"
#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/resources.h"
#include "keyboard/services.h"
#include "keyboard/shell/startup.h"
#include "platform/keyboard_layout_xkb.h"
#include "platform/services_fake.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/window_manager.h"
#include "platform/tests/xvfb.h"
#include "qt_x11.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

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

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Whether the process has mapped a file whose name ends in `name`.
bool Maps(pid_t pid, const std::string& name) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.size() >= name.size() &&
        line.compare(line.size() - name.size(), name.size(), name) == 0)
      return true;
  }
  return false;
}

// The lowest id of the process's threads named `name`, 0 when none is.
long LowestThreadNamed(pid_t pid, const std::string& name) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  long lowest = 0;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(tasks + "/" + e->d_name + "/comm");
    std::string thread;
    const long tid = std::atol(e->d_name);
    if (std::getline(comm, thread) && thread == name && (lowest == 0 || tid < lowest)) lowest = tid;
  }
  closedir(dir);
  return lowest;
}

// Waits until the keyboard has settled: its speech and sound module loaded and the set-up thread
// that loaded it gone. The threads the set-up starts inherit its name, and come after it, so it is
// the first one seen with that name. False when that does not happen within the bound.
bool WaitSettled(pid_t pid, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  const std::string task = "/proc/" + std::to_string(pid) + "/task/";
  long set_up = 0;
  while (Clock::now() < deadline) {
    const long seen = LowestThreadNamed(pid, "qb-audio-setup");
    if (seen && (set_up == 0 || seen < set_up)) set_up = seen;
    if (set_up && access((task + std::to_string(set_up)).c_str(), F_OK) != 0 &&
        Maps(pid, "/libqb_audio.so"))
      return true;
    poll(nullptr, 0, 1);
  }
  return false;
}

// A program started on the display, until it is stopped.
class Started {
 public:
  Started(const std::string& program, const std::string& display) {
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~Started() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);  // whatever its signal mask
    waitpid(pid_, nullptr, 0);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

struct Launch {
  double seconds = -1;   // from the start to the window mapped; negative when it never was
  double drawn = -1;     // from the start to the first drawing into it; negative when unseen
  long resident_kb = 0;  // once settled, when asked for; 0 when it did not settle
};

Launch StartUntilMapped(const std::string& program, const std::string& title,
                        const std::string& display, bool settle = false) {
  qtbench::MapWatcher watcher(display);
  if (!watcher.ok()) return {};
  const auto start = Clock::now();
  Started started(program, display);
  const unsigned long window = started.pid() > 0 ? watcher.WaitMapped(title, 10000) : 0;
  if (!window) return {};
  Launch l;
  l.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (auto drawn = watcher.WaitDrawn(window, 10000))
    l.drawn = std::chrono::duration<double>(*drawn - start).count();
  if (settle && WaitSettled(started.pid(), 10000)) l.resident_kb = ResidentKb(started.pid());
  return l;
}

// The value a fraction q of the way through v's sorted values (0: the lowest, 1: the highest).
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

void BM_StartUpToWindowMapped(benchmark::State& state) {
  platform::test_support::Xvfb server;
  if (!server.ok()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  testing_support::TempDir prefs;  // the keyboard's settings folder, left as the first start has it
  setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
  const char* other_program = std::getenv("QB_OTHER_KEYBOARD");
  std::vector<double> keyboard, bare, other, ratio_to_other;
  std::vector<double> keyboard_drawn, bare_drawn, other_drawn;
  std::vector<double> resident_mb;
  bool other_first = false;  // the two builds take turns at going first
  for (auto _ : state) {
    Launch k, o;
    if (other_program && other_first)
      o = StartUntilMapped(other_program, "QB Keyboard", server.display());
    // Against another build, each is stopped as soon as it is mapped, the same for both.
    k = StartUntilMapped(QB_KEYBOARD_PROGRAM, "QB Keyboard", server.display(), !other_program);
    if (other_program && !other_first)
      o = StartUntilMapped(other_program, "QB Keyboard", server.display());
    other_first = !other_first;
    Launch b = StartUntilMapped(QB_BARE_QT_WINDOW, "Bare Qt window", server.display());
    if (b.seconds < 0 || k.seconds < 0 || (other_program && o.seconds < 0)) {
      state.SkipWithError("a window was not mapped");
      return;
    }
    if (!other_program && k.resident_kb == 0) {
      state.SkipWithError("the keyboard did not settle (speech and sound set-up)");
      return;
    }
    bare.push_back(b.seconds);
    keyboard.push_back(k.seconds);
    bare_drawn.push_back(b.drawn);
    keyboard_drawn.push_back(k.drawn);
    resident_mb.push_back(static_cast<double>(k.resident_kb) / 1024.0);
    if (other_program) {
      other.push_back(o.seconds);
      other_drawn.push_back(o.drawn);
      ratio_to_other.push_back(k.seconds / o.seconds);
    }
    state.SetIterationTime(k.seconds);
  }
  state.counters["keyboard_median_ms"] = Median(keyboard) * 1000;
  state.counters["bare_qt_median_ms"] = Median(bare) * 1000;
  state.counters["ratio"] = Median(keyboard) / Median(bare);
  // The first drawing into the window (negative: not seen).
  state.counters["keyboard_drawn_median_ms"] = Median(keyboard_drawn) * 1000;
  state.counters["bare_qt_drawn_median_ms"] = Median(bare_drawn) * 1000;
  if (!other_program) {
    state.counters["settled_resident_MB"] = Median(resident_mb);
  } else {
    state.counters["other_median_ms"] = Median(other) * 1000;
    state.counters["other_drawn_median_ms"] = Median(other_drawn) * 1000;
    state.counters["to_other_p25"] = Quantile(ratio_to_other, 0.25);
    state.counters["to_other_median"] = Median(ratio_to_other);
    state.counters["to_other_p75"] = Quantile(ratio_to_other, 0.75);
  }
}
BENCHMARK(BM_StartUpToWindowMapped)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// Where the program places a key in its window, for the settings in the folder: the same start-up,
// headless, never quit (so it writes nothing).
struct Place {
  int x = 0, y = 0;
};
Place CentreOfKeyShowing(const std::string& caption) {
  gui::testing::HeadlessDriver ui;
  platform::FakeServices fakes;
  auto layout = platform::make_named_keyboard_layout("us");
  platform::Services services{fakes.key_poster,   *layout,
                              fakes.speech,       fakes.sound,
                              fakes.transparency, fakes.front_process};
  keyboard::StartupOptions options;
  options.resource_folder = QB_KEYBOARD_RESOURCES;
  Place centre;
  {
    auto program = keyboard::StartProgram(ui, ui.clock, services, options);
    ui.Start();
    for (gui::Control* c : keyboard::Finestra1().Elements("Tasto")) {
      auto* key = dynamic_cast<gui::BevelButton*>(c);
      if (key && key->Shown() && key->DisplayCaption() == caption)
        centre = {key->Left() + key->Width() / 2, key->Top() + key->Height() / 2};
    }
  }
  keyboard::ForgetResources();
  keyboard::ClearServices();
  return centre;
}

void BM_ClickOnAKeyToKeyEventInFocusedClient(benchmark::State& state) {
  platform::test_support::Xvfb server;
  if (!server.ok()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  testing_support::TempDir prefs;
  setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
  setenv("XKB_DEFAULT_LAYOUT", "us", 1);
  platform::test_support::KeyReceiver receiver(server.display());
  qttest::XClicker clicker(server.display());
  platform::test_support::WmClient eyes(server.display());
  const Place a = CentreOfKeyShowing("a");
  qtbench::MapWatcher watcher(server.display());
  Started keyboard(QB_KEYBOARD_PROGRAM, server.display());
  const unsigned long window = watcher.WaitMapped("QB Keyboard", 10000);
  if (!window || !receiver.ok()) {
    state.SkipWithError("the keyboard did not come up");
    return;
  }
  const auto at = eyes.State(static_cast<uint32_t>(window));
  receiver.focus();
  // The first click finds the keyboard still setting up what it starts once it is shown.
  clicker.Click(at.x + a.x, at.y + a.y);
  receiver.take(2);
  std::vector<double> times;
  for (auto _ : state) {
    receiver.take_all();
    const auto start = Clock::now();
    clicker.Click(at.x + a.x, at.y + a.y);
    auto events = receiver.take(1);
    const auto took = std::chrono::duration<double>(Clock::now() - start).count();
    if (events.empty() || events.front() != "down 38") {
      state.SkipWithError("the key event did not arrive");
      return;
    }
    state.SetIterationTime(took);
    times.push_back(took);
    if (events.size() < 2) receiver.take(1);  // its release, unless it came with the press
  }
  // The time column is the mean; the goal is the median's.
  state.counters["median_ms"] = Median(times) * 1000;
  state.counters["p90_ms"] = Quantile(times, 0.9) * 1000;
}
BENCHMARK(BM_ClickOnAKeyToKeyEventInFocusedClient)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

}  // namespace
