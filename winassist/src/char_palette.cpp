#include "winassist/src/char_palette.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

extern char** environ;

namespace winassist {

std::optional<std::string> findProgram(std::string_view searchPath,
                                       std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    std::string_view rest = searchPath;
    while (true) {
      size_t colon = rest.find(':');
      std::string_view dir = rest.substr(0, colon);
      // Only absolute folders: an empty or relative entry would run whatever the current
      // folder holds.
      if (!dir.empty() && dir.front() == '/') {
        std::string candidate = std::string(dir) + "/" + std::string(name);
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return std::nullopt;
}

namespace {

// Runs in the forked children of a multi-threaded process (the JVM): only calls that are safe
// after fork, and no allocation.
[[noreturn]] void execDetached(const char* path, char* const argv[]) {
  sigset_t all;
  sigemptyset(&all);
  sigprocmask(SIG_SETMASK, &all, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGCHLD, SIGHUP}) {
    sigaction(sig, &dfl, nullptr);
  }
  setsid();
  int devNull = open("/dev/null", O_RDONLY);
  if (devNull > 0) {
    dup2(devNull, 0);
    close(devNull);
  }
  // The JVM's descriptors (its X connection, sockets, jars) are none of the program's business.
  syscall(SYS_close_range, 3U, UINT_MAX, 0U);
  execve(path, argv, environ);
  _exit(127);
}

}  // namespace

bool startDetached(const std::string& program) {
  std::string arg0 = program.substr(program.rfind('/') + 1);
  char* argv[] = {arg0.data(), nullptr};
  // Fork twice: the middle child exits at once and is reaped here, so the program is adopted
  // by init (or the nearest subreaper) and never becomes a zombie of this process.
  pid_t middle = fork();
  if (middle < 0) return false;
  if (middle == 0) {
    pid_t grandchild = fork();
    if (grandchild == 0) execDetached(program.c_str(), argv);
    _exit(grandchild < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace winassist
