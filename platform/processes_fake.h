#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/processes.h"

namespace platform {

// A process table that tests fill. Records every launch; a launch can add its process to the table
// (as a real start would), and finish() delivers the exit of a started process.
class FakeProcesses : public Processes {
 public:
  struct Launch {
    std::string program;
    std::vector<std::string> args;
    int pid;
  };

  std::vector<ProcessEntry> list() override;
  LaunchResult launch(const std::string& program, const std::vector<std::string>& args) override;
  void set_exit_listener(std::function<void(int pid)> listener) override;

  int add(const std::string& name);  // answers the new pid
  void remove(int pid);
  void remove_named(const std::string& name);
  // Removes the process from the table and, if it was launched, tells the exit listener.
  void finish(int pid);

  // What the next launches do: add a process of this name (empty: add nothing), or fail.
  std::string launched_name;
  bool fail_launches = false;

  const std::vector<Launch>& launches() const { return launches_; }
  int list_calls() const { return list_calls_; }

 private:
  std::map<int, std::string> table_;
  std::vector<Launch> launches_;
  std::function<void(int)> listener_;
  int next_pid_ = 100;
  int list_calls_ = 0;
};

}  // namespace platform
