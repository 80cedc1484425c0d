#pragma once
#include <map>
#include <optional>
#include <string>

#include "gui/event_loop.h"
#include "platform/processes.h"

namespace platform {

// /proc for the list, posix_spawn to start, a pidfd watched on the loop for each started child
// (which is also reaped there, so no child is left a zombie).
class LinuxProcesses : public Processes {
 public:
  explicit LinuxProcesses(gui::EventLoop& loop) : loop_(loop) {}
  ~LinuxProcesses() override;
  LinuxProcesses(const LinuxProcesses&) = delete;
  LinuxProcesses& operator=(const LinuxProcesses&) = delete;

  std::vector<ProcessEntry> list() override;
  LaunchResult launch(const std::string& program, const std::vector<std::string>& args) override;
  void set_exit_listener(std::function<void(int pid)> listener) override;

 private:
  void child_ended(int pid);

  struct Child {
    int pidfd;
    gui::EventLoop::WatchId watch;
  };
  gui::EventLoop& loop_;
  std::map<int, Child> children_;
  std::function<void(int)> listener_;
};

// The whole name of a running process: the file name of its executable, else of its argv[0], else
// the kernel's short name. None for a process that is gone or has ended (a zombie).
std::optional<std::string> process_name(int pid);

}  // namespace platform
