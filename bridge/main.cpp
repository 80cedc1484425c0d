// TVXComm: the background agent between the presentation add-in, Votarium and PowerPoint.
#include <pwd.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bridge/agent_log.h"
#include "bridge/command_frame.h"
#include "bridge/command_server.h"
#include "bridge/ipc_channel.h"
#include "bridge/language.h"
#include "bridge/shared_files.h"
#include "bridge/tvx_comm.h"
#include "gui/clock.h"
#include "gui/event_loop.h"
#include "platform/front_process_linux.h"
#include "platform/processes_linux.h"
#include "platform/script_runner_linux.h"

namespace {

std::string program_path(const char* argv0) {
  char buf[4096];
  // readlink adds no terminating null, so one byte fewer is asked for and the text is built from
  // the returned count.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::string(buf, static_cast<size_t>(n));
  return argv0 ? argv0 : "";
}

std::string home_folder() {
  // An empty HOME counts as unset; the user database is asked next, and the root folder is the
  // last resort.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

}  // namespace

int main(int, char** argv) {
  // A quit request from the system arrives on the loop and runs the ordinary shut-down.
  sigset_t quit_signals;
  sigemptyset(&quit_signals);
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quit_signals, s);
  // Blocking comes before signalfd: an unblocked SIGTERM would still take its default action and
  // end the process without the shut-down steps below, whereas a blocked one stays pending until
  // the descriptor is read.
  sigprocmask(SIG_BLOCK, &quit_signals, nullptr);
  int signals = signalfd(-1, &quit_signals, SFD_CLOEXEC | SFD_NONBLOCK);

  gui::SteadyClock clock;
  gui::EventLoop loop(clock);
  platform::LinuxProcesses processes(loop);
  platform::LinuxFrontProcess front;
  platform::LinuxScriptRunner scripts;

  bridge::TVXCommConfig config;
  config.bundleFolder = bridge::bundle_folder_of(program_path(argv[0]));
  config.homeFolder = home_folder();
  config.language = bridge::language_identifier([](const char* name) { return std::getenv(name); });

  // Locals are destroyed in reverse order, so the agent, declared after the loop and the services
  // it is given, goes before them.
  bridge::TVXComm agent({loop, processes, front, scripts, [&loop] { loop.quit(); }}, config);
  if (signals >= 0) {
    loop.watch(signals, [&loop, signals] {
      signalfd_siginfo info;
      // Reads until nothing is pending; the descriptor is non-blocking, so the last read fails
      // instead of holding the loop.
      while (read(signals, &info, sizeof info) == sizeof info) {
      }
      loop.quit();
    });
  }
  agent.awakeFromNib();
  agent.applicationDidFinishLaunching();

  // The add-in's script commands arrive on a local socket of this user's only.
  bridge::CommandServer commands(
      loop,
      [&agent](const std::string& name,
               const std::vector<std::pair<std::string, std::string>>& args) {
        bridge::CommandArguments arguments(args.begin(), args.end());
        return bridge::IPCChannel(agent, name, arguments).performDefaultImplementation();
      },
      geteuid());
  auto place =
      bridge::command_socket_place([](const char* n) { return std::getenv(n); }, geteuid());
  std::string reason;
  // A folder that could not be made private skips listen altogether. Either failure leaves its
  // reason for the log, and the agent runs on without script commands.
  if ((place.privateFolder && !bridge::ensure_private_folder(place.folder, geteuid(), reason)) ||
      !commands.listen(place.path, reason)) {
    agent.Log("Unable to receive the add-in's commands: " + bridge::sanitize_for_log(reason));
  }

  loop.run();
  // The command handler calls into the agent through a reference, so the server is closed before
  // the agent shuts down.
  commands.close();
  agent.applicationWillTerminate();
  if (signals >= 0) close(signals);
  return 0;
}
