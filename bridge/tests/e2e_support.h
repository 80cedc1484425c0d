#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Running the real agent and its stand-ins as processes. Every wait is for an event with a
// deadline; nothing waits a fixed time.
namespace e2e {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Copies a program under another name (a copy, not a link: a process is named after its
// executable's own file).
inline void install(const std::string& from, const std::filesystem::path& to) {
  std::filesystem::create_directories(to.parent_path());
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

// Starts a program with exactly `env` as its environment; 0 when it could not start.
inline pid_t start(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = 0;
  return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid
                                                                                             : 0;
}

// Waits for `done` to answer true, looking again every 20 ms, at most `ms` in all.
inline bool wait_for(const std::function<bool()>& done, int ms = 15'000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    poll(nullptr, 0, 20);
  }
  return true;
}

// Waits for the child to end; its wait status, or none when it did not end in time.
inline std::optional<int> wait_exit(pid_t pid, int ms = 15'000) {
  int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return std::nullopt;
  pollfd p{fd, POLLIN, 0};
  int ready = poll(&p, 1, ms);
  close(fd);
  if (ready != 1) return std::nullopt;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return std::nullopt;
  return status;
}

inline void end(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// A started process that is ended with its owner, whatever way the test leaves.
struct Started {
  pid_t pid;
  explicit Started(pid_t p) : pid(p) {}
  ~Started() { end(pid); }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;
};

}  // namespace e2e
