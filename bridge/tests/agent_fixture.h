#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/tvx_comm.h"
#include "gui/clock.h"
#include "gui/event_loop.h"
#include "platform/front_process_fake.h"
#include "platform/processes_fake.h"
#include "platform/script_runner_fake.h"
#include "testing/temp_dir.h"

namespace bridge_test {

// A manual clock whose blocking waits can act, as time passing would (a process appears, a
// listener opens) while the agent is stuck in them.
class WaitClock : public gui::ManualClock {
 public:
  void sleep(gui::Millis ms) override {
    ManualClock::sleep(ms);
    if (on_sleep) on_sleep(static_cast<int>(sleeps().size()));
  }
  std::function<void(int count)> on_sleep;
};

// Votarium's end of the link: a real TCP socket on 127.0.0.1, bound at once, listening when told.
class VotariumPeer {
 public:
  explicit VotariumPeer(bool listening = true) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    if (listening) listen();
  }
  ~VotariumPeer() {
    close_connection();
    ::close(fd_);
  }
  void listen() { ::listen(fd_, 8); }
  uint16_t port() const { return port_; }

  bool accept() {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 2000) != 1) return false;
    conn_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    return conn_ >= 0;
  }
  void send(const std::string& s) { ::send(conn_, s.data(), s.size(), MSG_NOSIGNAL); }
  // Waits (up to 5 s) until everything sent has reached the agent's end of the link, so that the
  // agent's next read finds it.
  bool delivered() {
    for (int i = 0; i < 250; ++i) {
      int unsent = 0;
      if (ioctl(conn_, SIOCOUTQ, &unsent) == 0 && unsent == 0) return true;
      poll(nullptr, 0, 20);
    }
    return false;
  }
  // Everything the agent has sent so far (its sends are done by the time it returns).
  std::string received() {
    std::string out;
    char buf[65536];
    for (;;) {
      ssize_t n = recv(conn_, buf, sizeof buf, MSG_DONTWAIT);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }
  // True when the agent has closed its end.
  bool closed_by_agent() {
    char c;
    return recv(conn_, &c, 1, MSG_DONTWAIT) == 0;
  }
  void close_connection() {
    if (conn_ >= 0) ::close(conn_);
    conn_ = -1;
  }

 private:
  int fd_ = -1;
  int conn_ = -1;
  uint16_t port_ = 0;
};

// An agent on a manual clock with a fake process table and script runner, its bundle folder and
// home in a temporary folder.
class AgentTest : public ::testing::Test {
 protected:
  testing_support::TempDir tmp;
  WaitClock clock;
  gui::EventLoop loop{clock};
  platform::FakeProcesses processes;
  platform::FakeFrontProcess front;
  platform::FakeScriptRunner scripts;
  int quits = 0;
  std::unique_ptr<bridge::TVXComm> agent;

  std::string bundle() const { return (tmp / "bundle").string(); }
  std::string home() const { return (tmp / "home").string(); }

  void SetUp() override { std::filesystem::create_directories(tmp / "bundle"); }

  // Builds the agent and runs its launch (the add-in's PowerPoint is running unless told).
  void launch(const std::string& language = "en-US", uint16_t port = 1) {
    bridge::TVXCommConfig config;
    config.bundleFolder = bundle();
    config.homeFolder = home();
    config.language = language;
    config.host = "localhost";
    config.port = port;
    agent = std::make_unique<bridge::TVXComm>(
        bridge::TVXCommServices{loop, processes, front, scripts, [this] { ++quits; }}, config);
    agent->awakeFromNib();
    agent->applicationDidFinishLaunching();
  }

  // Launches and connects to `peer` (Votarium running), then forgets the lines logged so far.
  void connect_to(VotariumPeer& peer) {
    if (votarium_pid == 0) votarium_pid = processes.add("Votarium");
    launch("en-US", peer.port());
    agent->establishIPCConnection();
    ASSERT_TRUE(agent->connected());
    ASSERT_TRUE(peer.accept());
    mark_log();
  }

  std::string file(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string log_path() const { return home() + "/Library/Logs/TVXComm.log"; }

  // The log's texts (time stamps checked and removed); the empty line a text's own newline makes
  // shows as "".
  std::vector<std::string> log() const {
    static const std::regex stamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} [+-]\d{4} )");
    std::vector<std::string> out;
    std::string all = file(log_path());
    size_t start = 0;
    while (start < all.size()) {
      size_t nl = all.find('\n', start);
      std::string line = all.substr(start, nl - start);
      start = nl == std::string::npos ? all.size() : nl + 1;
      if (!line.empty()) {
        EXPECT_TRUE(std::regex_search(line, stamp)) << "no time stamp: " << line;
        line = line.size() >= 26 ? line.substr(26) : line;
      }
      out.push_back(line);
    }
    return out;
  }
  void mark_log() { log_mark = log().size(); }
  // The lines logged since mark_log(), less the PowerPoint check's, which come every 5 s.
  std::vector<std::string> new_log() const {
    auto all = log();
    std::vector<std::string> out;
    for (size_t i = log_mark; i < all.size(); ++i) {
      if (all[i] != "PowerPoint is running" && all[i] != "PowerPoint is no longer running, abort")
        out.push_back(all[i]);
    }
    return out;
  }
  std::vector<std::string> new_scripts() {
    auto out = scripts.scripts;
    scripts.scripts.clear();
    return out;
  }

  size_t log_mark = 0;
  int votarium_pid = 0;
};

inline std::string script_of(const std::string& button) {
  return bridge::buttonScript(button);
}

}  // namespace bridge_test
