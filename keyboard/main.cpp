// QB Keyboard: the on-screen keyboard.
//
//   qbkeyboard           starts and runs until quit (File > Quit, closing the keyboard window,
//                        SIGINT, SIGTERM or SIGHUP, which quit as File > Quit does)
//   qbkeyboard --once    starts, delivers the Open events, and ends without writing the settings:
//                        a check that it starts
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "gui/clock.h"
#include "gui/qt/run.h"
#include "keyboard/shell/program_services.h"
#include "keyboard/shell/sound_bridge.h"
#include "keyboard/shell/startup.h"

namespace {

// The resources sit in "resources" beside the program, unless QBKEYBOARD_RESOURCES names a folder.
std::string ResourceFolder() {
  if (const char* env = std::getenv("QBKEYBOARD_RESOURCES"); env && *env) return env;
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "resources";
  std::string path(exe, static_cast<size_t>(n));
  return path.substr(0, path.find_last_of('/') + 1) + "resources";
}

// The signals that end a session (Ctrl+C, kill, logging out): blocked in every thread, read from a
// descriptor on the loop.
sigset_t QuitSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  return set;
}

// Each of them quits as File > Quit does: latched keys let go, settings written, exit status 0.
class QuitOnSignals {
 public:
  explicit QuitOnSignals(keyboard::app& app) : app_(app) {
    sigset_t set = QuitSignals();
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) return;
    watch_ = app_.Loop().watch(fd_, [this] {
      signalfd_siginfo info;
      while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      }
      app_._FileQuit_Action();
    });
  }
  ~QuitOnSignals() {
    if (fd_ < 0) return;
    app_.Loop().unwatch(watch_);
    ::close(fd_);
  }
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  keyboard::app& app_;
  int fd_ = -1;
  gui::EventLoop::WatchId watch_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // Before any thread starts (the toolkit's, the services'): threads inherit the mask, so the
  // signals can only reach the loop's descriptor, never kill the program with a key held down.
  const sigset_t signals = QuitSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  bool once = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--once") == 0) {
      once = true;
    } else {
      std::fprintf(stderr, "usage: %s [--once]\n", argv[0]);
      return 2;
    }
  }

  // RunDesktop says so and answers 1 when there is no display to show the keyboard on.
  return gui::qt::RunDesktop(argc, argv, [&](gui::qt::Desktop& desktop, gui::Clock& clock) {
    // The toolkit takes the user's locale; numbers in our files are always written with a point.
    std::setlocale(LC_NUMERIC, "C");
    keyboard::ProgramServices services;
    keyboard::StartupOptions options;
    options.resource_folder = ResourceFolder();
    auto program = keyboard::StartProgram(desktop, clock, services.bundle(), options);
    keyboard::PlatformSoundOutput sounds(services.sound());
    program->SetSoundOutput(&sounds);
    QuitOnSignals quit_on_signals(*program);
    desktop.WhenFirstShown([&services] { services.PrepareSpeechAndSound(); });

    if (once) {
      // Ends without closing the windows: closing the keyboard writes the user's settings.
      program->Start();
      return 0;
    }
    return program->Run();
  });
}
