/*
 * Lists processes from /proc and starts programs whose ends arrive through the event loop.
 * launch() files a pidfd and its watch for the child in children_; when the loop reports that
 * pidfd, child_ended() reaps the child, drops the entry and then calls the listener. The
 * destructor stops the watches without ending the children.
 */
#include "platform/processes_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {
namespace {

// Plain reads: a process can end while its files are read, and that must give "" (a stream would
// throw on the read error).
std::string read_small_file(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  for (;;) {
    // Reads until 0 comes back, since files in /proc report no usable size beforehand.
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<std::string> process_name(int pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  // The state follows the last ')' (the short name itself may hold parentheses).
  std::string stat = read_small_file(dir + "/stat");
  auto close = stat.rfind(')');
  // The state letter sits two past the parenthesis: in "7 (a) b) S" the last ')' is at 7 and the
  // state at 9. A process already gone reads as "" and leaves here.
  if (close == std::string::npos || close + 2 >= stat.size()) return std::nullopt;
  char state = stat[close + 2];
  if (state == 'Z' || state == 'X' || state == 'x') return std::nullopt;

  char buf[4096];
  ssize_t n = readlink((dir + "/exe").c_str(), buf, sizeof buf - 1);
  // Kernel threads have no executable to link to, and another user's link may be unreadable; both
  // fall through to cmdline.
  if (n > 0) {
    std::string exe(buf, static_cast<size_t>(n));
    const std::string deleted = " (deleted)";  // the kernel marks a replaced executable so
    if (exe.size() > deleted.size() && exe.ends_with(deleted))
      exe.resize(exe.size() - deleted.size());
    std::string name = base_name(exe);
    if (!name.empty()) return name;
  }
  std::string cmdline = read_small_file(dir + "/cmdline");
  std::string argv0 = cmdline.substr(0, cmdline.find('\0'));
  if (!argv0.empty()) return base_name(argv0);
  std::string comm = read_small_file(dir + "/comm");
  if (!comm.empty() && comm.back() == '\n') comm.pop_back();
  if (comm.empty()) return std::nullopt;
  return comm;
}

LinuxProcesses::~LinuxProcesses() {
  for (auto& [pid, child] : children_) {
    loop_.unwatch(child.watch);
    ::close(child.pidfd);
  }
}

std::vector<ProcessEntry> LinuxProcesses::list() {
  std::vector<ProcessEntry> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    long pid = std::strtol(e->d_name, &end, 10);
    // Skips entries that are not pids: strtol() gives 0 for "self" and stops before the end of
    // "12x".
    if (pid <= 0 || *end != '\0') continue;
    if (auto name = process_name(static_cast<int>(pid))) {
      out.push_back({static_cast<int>(pid), std::move(*name)});
    }
  }
  closedir(proc);
  return out;
}

LaunchResult LinuxProcesses::launch(const std::string& program,
                                    const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  // The child starts with no signal blocked and default handlers, whatever this process set up.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // Does not search PATH, so a bare name is taken from the current directory. The error is the
  // return value, not errno.
  int err = posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) return {0, std::strerror(err)};

  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) {
    // Still started; its end just cannot be heard. Reap it when it ends anyway.
    return {pid, {}};
  }
  // The callback holds `this`, which is why the destructor must unwatch every child.
  auto watch = loop_.watch(pidfd, [this, pid] { child_ended(pid); });
  children_[pid] = {pidfd, watch};
  return {pid, {}};
}

void LinuxProcesses::set_exit_listener(std::function<void(int)> listener) {
  listener_ = std::move(listener);
}

void LinuxProcesses::child_ended(int pid) {
  auto it = children_.find(pid);
  if (it == children_.end()) return;
  siginfo_t info{};
  // With WNOHANG a child still running also gives 0 but leaves si_pid at 0, so both tests are
  // needed.
  if (waitid(P_PIDFD, static_cast<id_t>(it->second.pidfd), &info, WEXITED | WNOHANG) != 0 ||
      info.si_pid == 0) {
    return;  // not ended yet
  }
  // Unwatch before closing: the system may give a closed descriptor's number to another file while
  // the loop still watches it.
  loop_.unwatch(it->second.watch);
  ::close(it->second.pidfd);
  children_.erase(it);
  // Called last, when no iterator is in use, so the listener may launch again and change
  // children_.
  if (listener_) listener_(pid);
}

}  // namespace platform
