// The real qbkeyboard program, started as a person's session starts it, on a private Xvfb under
// openbox: starts with saved settings, the title bar's close box, and the signals that end a
// session (Ctrl+C, kill, logging out), which must quit as File > Quit does: no key left held in
// the X server, the settings written, exit status 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/qt/tests/x_clicker.h"
#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/resources.h"
#include "keyboard/services.h"
#include "keyboard/shell/startup.h"
#include "platform/services_fake.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/window_manager.h"
#include "platform/tests/xvfb.h"
#include "testing/temp_dir.h"

extern char** environ;

namespace {

using platform::test_support::WmClient;

constexpr int kShiftL = 50;  // Shift_L's keycode on Xvfb's evdev keymap

// How long the program may take to start (to its keyboard on the screen) and to end (its exit).
// Under AddressSanitizer on two loaded cores most of an exit is LeakSanitizer's scan, not the
// program's quit: seconds where the quit itself takes a tenth of one, and longer as the load grows.
constexpr double kStartOrEnd = 30;

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

void Pause() {
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

class KeyboardProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!server.ok()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(wm.ok()) << "openbox did not start";
    ASSERT_TRUE(hand.ok());
  }
  void TearDown() override {
    if (pid_ > 0) Stop(SIGKILL);
  }

  // Starts the program with this test's settings folder, and `own` ("NAME=value") besides.
  void Start(const std::vector<std::string>& args = {}, std::vector<std::string> own = {}) {
    if (pid_ > 0) Stop(SIGKILL);  // one that did not end in time: not left to load the next
    own.push_back("DISPLAY=" + server.display());
    own.push_back("XDG_CONFIG_HOME=" + prefs.path().string());
    own.push_back("XKB_DEFAULT_LAYOUT=us");
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
      std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      if (std::none_of(own.begin(), own.end(),
                       [&](const std::string& mine) { return mine.rfind(name, 0) == 0; }))
        env_strings.push_back(entry);
    }
    env_strings.insert(env_strings.end(), own.begin(), own.end());
    std::vector<char*> env;
    for (auto& s : env_strings) env.push_back(s.data());
    env.push_back(nullptr);
    std::vector<std::string> argv_strings{QB_KEYBOARD_PROGRAM};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argv_strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    const std::string log = (logs.path() / "keyboard.log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    ASSERT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  // Waits until the program ends; its exit status, or -1 when it ended by a signal or did not end
  // in time. Ended() then tells which, with what the program wrote.
  int Wait(double seconds = kStartOrEnd) {
    int status = 0;
    const auto asked = std::chrono::steady_clock::now();
    bool ended =
        WmClient::WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, Pause, seconds);
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    std::ostringstream how;
    how.precision(2);
    how << std::fixed;
    if (!ended) {
      how << "still running after " << took << " s; its threads:\n" << Threads(pid_);
    } else if (WIFEXITED(status)) {
      how << "exit status " << WEXITSTATUS(status) << " after " << took << " s";
    } else {
      how << "ended by " << strsignal(WTERMSIG(status)) << " after " << took << " s";
    }
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      how << "\nits output:\n" << LogTail();
    ended_ = how.str();
    if (!ended) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Stop(int signal) {
    kill(pid_, signal);
    return Wait();
  }
  // How the last Wait() saw the program end, or not.
  const std::string& Ended() const { return ended_; }

  // Each thread of a running program: name, state and CPU time, which tell a long exit from one
  // blocked for good.
  static std::string Threads(pid_t pid) {
    std::string out;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
      std::ifstream stat(task.path() / "stat");
      std::string line;
      std::getline(stat, line);
      // pid (comm) state ... utime stime are the 14th and 15th fields.
      const auto close = line.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream rest(line.substr(close + 2));
      std::vector<std::string> f{std::istream_iterator<std::string>(rest), {}};
      if (f.size() < 13) continue;
      std::ifstream wchan(task.path() / "wchan");
      std::string waits;
      std::getline(wchan, waits);
      out += "  " + line.substr(line.find('(') + 1, close - line.find('(') - 1) + " " + f[0] +
             " cpu " +
             std::to_string(double(std::stol(f[11]) + std::stol(f[12])) /
                            double(sysconf(_SC_CLK_TCK))) +
             " s wchan " + waits + "\n";
    }
    return out;
  }
  // The end of what the program wrote (stdout and stderr) in this test.
  std::string LogTail() {
    const std::string all = logs.read("keyboard.log");
    constexpr size_t kTail = 6000;
    return all.size() > kTail ? "..." + all.substr(all.size() - kTail) : all;
  }

  // The keyboard window, once it is mapped and kept above.
  uint32_t Keyboard() {
    uint32_t window = 0;
    WmClient::WaitFor(
        [&] {
          window = hand.Find("QB Keyboard");
          auto s = hand.State(window);
          return s.viewable && s.Has("_NET_WM_STATE_ABOVE");
        },
        Pause, kStartOrEnd);
    return window;
  }

  std::string SettingsLine(int n) {
    std::istringstream in(prefs.read("Preferenze QBKeyboard 1.0"));
    std::string line;
    for (int i = 1; i <= n && std::getline(in, line); ++i) {
    }
    return line;
  }

  // Where the program places Shift in its window for the settings saved now: the same start-up,
  // headless, never quit (so it writes nothing).
  Box ShiftInWindow() {
    gui::testing::HeadlessDriver ui;
    platform::FakeServices fakes;
    setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
    keyboard::StartupOptions options;
    options.resource_folder = QB_KEYBOARD_RESOURCES;
    Box shift{};
    {
      auto program = keyboard::StartProgram(ui, ui.clock, fakes.services(), options);
      ui.Start();
      auto& key = keyboard::Finestra1().Get<gui::RectControl>("TastoShift1");
      shift = {key.Left(), key.Top(), key.Width(), key.Height()};
    }
    keyboard::ForgetResources();
    keyboard::ClearServices();
    return shift;
  }

  // A resize by the window manager, as the user drags the frame; true once the keyboard has
  // taken it (its width snapped).
  bool ResizeTaken(uint32_t k, int asked, int taken) {
    hand.Resize(k, asked, 200);
    return WmClient::WaitFor([&] { return hand.State(k).width == taken; }, Pause);
  }

  // A first run leaves settings whose width is not the default one.
  void SaveSettingsWithWidth(int asked, int taken) {
    Start();
    uint32_t k = Keyboard();
    ASSERT_NE(k, 0u) << LogTail();
    EXPECT_TRUE(ResizeTaken(k, asked, taken));
    ASSERT_EQ(Stop(SIGTERM), 0) << Ended();
    ASSERT_EQ(SettingsLine(6), std::to_string(taken));
  }

  platform::test_support::Xvfb server;
  platform::test_support::Openbox wm{server.display()};
  WmClient hand{server.display()};
  testing_support::TempDir prefs;
  testing_support::TempDir logs;
  pid_t pid_ = -1;
  std::string ended_;
};

TEST_F(KeyboardProcess, FiveStartsWithSavedSettingsAreEachShownAndKeptAbove) {
  SaveSettingsWithWidth(600, 576);
  for (int start = 1; start <= 5; ++start) {
    Start();
    uint32_t k = Keyboard();
    ASSERT_NE(k, 0u) << "start " << start << ": no keyboard window mapped and kept above\n"
                     << LogTail();
    EXPECT_TRUE(WmClient::WaitFor([&] { return hand.State(k).width == 576; }, Pause))
        << "start " << start << ": " << hand.State(k).width;
    EXPECT_EQ(Stop(SIGTERM), 0) << "start " << start << ": " << Ended();
  }
}

TEST_F(KeyboardProcess, SignalsQuitAsFileQuitDoesWithNoKeyLeftHeld) {
  platform::test_support::KeyReceiver receiver(server.display());
  qttest::XClicker clicker(server.display());
  ASSERT_TRUE(receiver.ok());
  SaveSettingsWithWidth(600, 576);
  struct Row {
    int signal;
    int asked_width, taken_width;  // a resize just before, so the written settings show it
  };
  const Row rows[] = {{SIGTERM, 650, 648}, {SIGINT, 700, 684}, {SIGHUP, 600, 576}};
  for (const Row& row : rows) {
    const std::string name = strsignal(row.signal);
    const auto shift = ShiftInWindow();
    Start();
    uint32_t k = Keyboard();
    ASSERT_NE(k, 0u) << name << "\n" << LogTail();
    receiver.focus();
    receiver.take_all();
    auto at = hand.State(k);
    clicker.Click(at.x + shift.left + shift.width / 2, at.y + shift.top + shift.height / 2);
    // Latched: Shift is held down in the server until the next key or the quit.
    EXPECT_EQ(receiver.take(1), std::vector<std::string>{"down 50"}) << name;
    EXPECT_TRUE(hand.KeyDown(kShiftL)) << name;
    EXPECT_TRUE(ResizeTaken(k, row.asked_width, row.taken_width)) << name;

    EXPECT_EQ(Stop(row.signal), 0) << name << ": " << Ended();
    EXPECT_EQ(receiver.take(1), std::vector<std::string>{"up 50 shift"}) << name;
    EXPECT_FALSE(hand.KeyDown(kShiftL)) << name;
    EXPECT_EQ(SettingsLine(6), std::to_string(row.taken_width)) << name << ": settings not written";
  }
}

TEST_F(KeyboardProcess, TitleBarCloseQuitsAndOnceLeavesTheSettingsAlone) {
  SaveSettingsWithWidth(700, 684);
  Start();
  uint32_t k = Keyboard();
  ASSERT_NE(k, 0u) << LogTail();
  EXPECT_TRUE(ResizeTaken(k, 650, 648));
  hand.RequestClose(k);
  EXPECT_EQ(Wait(), 0) << Ended();
  EXPECT_EQ(SettingsLine(6), "648");

  // A check that it starts: the settings file is neither rewritten nor touched.
  const auto file = prefs.path() / "Preferenze QBKeyboard 1.0";
  const std::string before = prefs.read("Preferenze QBKeyboard 1.0");
  struct stat was {};
  ASSERT_EQ(stat(file.c_str(), &was), 0);
  Start({"--once"});
  EXPECT_EQ(Wait(), 0) << Ended();
  struct stat now {};
  ASSERT_EQ(stat(file.c_str(), &now), 0);
  EXPECT_EQ(prefs.read("Preferenze QBKeyboard 1.0"), before);
  EXPECT_EQ(now.st_ino, was.st_ino);  // not replaced by a new file either
  EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
}

// Only some settings use speech and sound, so they are set up once the keyboard is on the screen:
// their libraries are not loaded at the start, and espeak-ng's data and ALSA's configuration (here
// in a folder of the test's: espeak-ng's data is empty, a machine without a voice, and ALSA has
// only a null device) are read after the window is mapped, never before, and the program still
// quits as it should.
TEST_F(KeyboardProcess, SpeechAndSoundAreSetUpOnlyOnceTheKeyboardIsOnTheScreen) {
  // A start that never draws loads none of their libraries (the dynamic loader's own account).
  Start({"--once"}, {"LD_DEBUG=files"});
  ASSERT_EQ(Wait(), 0) << Ended();
  const std::string loaded = logs.read("keyboard.log");
  ASSERT_NE(loaded.find("libQt6Widgets"), std::string::npos) << "no account of the libraries";
  for (const char* library : {"libespeak-ng", "libasound", "libsndfile", "libpulse", "libqb_audio"})
    EXPECT_EQ(loaded.find(library), std::string::npos) << library << " loaded at the start";

  testing_support::TempDir audio;
  audio.write("espeak-ng-data/phontab", "");  // the first file espeak-ng reads
  audio.write("asound.conf", "pcm.!default { type null }\n");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, audio.path().c_str(), IN_OPEN), 0);
  ASSERT_GE(inotify_add_watch(watch, (audio / "espeak-ng-data").c_str(), IN_OPEN), 0);
  Start({}, {"ESPEAK_DATA_PATH=" + audio.path().string(),
             "ALSA_CONFIG_PATH=" + (audio / "asound.conf").string()});

  std::set<std::string> opened, opened_before_map;
  WmClient::WaitFor(
      [&] {
        std::vector<std::string> now;
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(watch, buffer, sizeof buffer)) > 0) {
          for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len > 0) now.push_back(e->name);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          }
        }
        // Asked after the opens were read: a window not on the screen now was not then either.
        if (!hand.State(hand.Find("QB Keyboard")).viewable)
          opened_before_map.insert(now.begin(), now.end());
        opened.insert(now.begin(), now.end());
        return opened.count("phontab") && opened.count("asound.conf");
      },
      Pause);
  close(watch);
  EXPECT_EQ(opened, (std::set<std::string>{"asound.conf", "phontab"}));
  EXPECT_TRUE(opened_before_map.empty()) << *opened_before_map.begin() << " read before the map";
  EXPECT_EQ(Stop(SIGTERM), 0) << Ended();
}

// The program's pictures (the arrow keys' icons) are PNGs of its own: the keys are drawn with no
// image plugin loaded, nor the libraries those bring (libjpeg), to guess at their format.
TEST_F(KeyboardProcess, TheKeysAreDrawnWithNoImagePluginLoaded) {
  Start();
  ASSERT_NE(Keyboard(), 0u) << LogTail();
  std::string maps;
  // Speech and sound are set up once the keys have been drawn.
  const bool drawn = WmClient::WaitFor(
      [&] {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/maps");
        maps.assign(std::istreambuf_iterator<char>(in), {});
        return maps.find("libqb_audio") != std::string::npos;
      },
      Pause, kStartOrEnd);
  ASSERT_TRUE(drawn) << LogTail();
  EXPECT_EQ(maps.find("/imageformats/"), std::string::npos) << maps;
  EXPECT_EQ(maps.find("libjpeg"), std::string::npos);
  EXPECT_EQ(Stop(SIGTERM), 0) << Ended();
}

}  // namespace
