/*
 * Keeps an in-memory table of pids and names in place of the system's processes. launch() and
 * add() draw pids from one counter, so a pid is not handed out twice.
 */
#include "platform/processes_fake.h"

namespace platform {

std::vector<ProcessEntry> FakeProcesses::list() {
  ++list_calls_;
  std::vector<ProcessEntry> out;
  for (const auto& [pid, name] : table_) out.push_back({pid, name});
  return out;
}

LaunchResult FakeProcesses::launch(const std::string& program,
                                   const std::vector<std::string>& args) {
  if (fail_launches) {
    // A failed launch is recorded with pid 0 and uses up no pid.
    launches_.push_back({program, args, 0});
    return {0, "No such file or directory"};
  }
  int pid = next_pid_++;
  launches_.push_back({program, args, pid});
  if (!launched_name.empty()) table_[pid] = launched_name;
  return {pid, {}};
}

void FakeProcesses::set_exit_listener(std::function<void(int)> listener) {
  listener_ = std::move(listener);
}

int FakeProcesses::add(const std::string& name) {
  int pid = next_pid_++;
  table_[pid] = name;
  return pid;
}

void FakeProcesses::remove(int pid) {
  table_.erase(pid);
}

void FakeProcesses::remove_named(const std::string& name) {
  std::erase_if(table_, [&](const auto& e) { return e.second == name; });
}

void FakeProcesses::finish(int pid) {
  table_.erase(pid);
  bool launched = false;
  // The launch log decides, not the table: a pid from add() ends silently, a launched one is
  // reported even if it was never listed.
  for (const auto& l : launches_) launched = launched || l.pid == pid;
  if (launched && listener_) listener_(pid);
}

}  // namespace platform
