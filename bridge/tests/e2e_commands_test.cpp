// The real agent given the add-in's commands by the sender program, with a stand-in Votarium
// program that the agent starts and a fake Votarium listening on the fixed port.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "e2e_support.h"
#include "testing/loopback.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;

// Reads from the connection until `want` has arrived whole (or 15 s passed); answers what came.
std::string read_until(int fd, const std::string& want) {
  std::string got;
  e2e::wait_for([&] {
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0)
      got.append(buf, static_cast<size_t>(n));
    return got.find(want) != std::string::npos;
  });
  return got;
}

// The pids of running processes whose executable has this file name.
std::vector<pid_t> processes_named(const std::string& name) {
  std::vector<pid_t> out;
  DIR* d = opendir("/proc");
  while (dirent* e = readdir(d)) {
    char exe[4096];
    ssize_t n = readlink(("/proc/" + std::string(e->d_name) + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0) continue;
    std::string path(exe, static_cast<size_t>(n));
    if (path.substr(path.rfind('/') + 1) == name) out.push_back(std::atoi(e->d_name));
  }
  closedir(d);
  return out;
}

class AgentCommands : public ::testing::Test {
 protected:
  testing_support::TempDir tmp;
  fs::path bundle = tmp / "qb";
  fs::path run = tmp / "run";
  std::vector<std::string> env;
  pid_t powerpoint = 0;
  pid_t agent = 0;

  void SetUp() override {
    e2e::install(TVXCOMM_BIN, bundle / "TVXComm");
    e2e::install(STAND_IN_BIN, bundle / "Votarium.app/Contents/MacOS/Votarium");
    e2e::install(STAND_IN_BIN, tmp / "apps/Microsoft PowerPoint");
    fs::create_directories(tmp / "home");
    fs::create_directories(run);
    chmod(run.c_str(), 0700);
    env = {"HOME=" + (tmp / "home").string(), "LANG=en_US.UTF-8",
           "XDG_RUNTIME_DIR=" + run.string()};
    powerpoint = e2e::start((tmp / "apps/Microsoft PowerPoint").string(), {}, {});
    ASSERT_GT(powerpoint, 0);
  }
  void TearDown() override {
    e2e::end(agent);
    e2e::end(powerpoint);
    for (pid_t p : processes_named("Votarium")) kill(p, SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {  // stand-ins the agent left to us
    }
  }

  void start_agent() {
    agent = e2e::start((bundle / "TVXComm").string(), {}, env);
    ASSERT_GT(agent, 0);
    ASSERT_TRUE(e2e::wait_for([&] { return fs::exists(run / "tvxcomm.sock"); }));
  }
  // Runs the sender to its end; its exit code (-1 when it did not end).
  int send(const std::vector<std::string>& args) {
    pid_t sender = e2e::start(TVXCOMM_SEND_BIN, args, env);
    auto status = e2e::wait_exit(sender, 60'000);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  }
  std::string log() { return e2e::read_file(tmp / "home/Library/Logs/TVXComm.log"); }
  bool logged(const std::string& text) {
    return log().find(" " + text + "\n") != std::string::npos;
  }
};

TEST_F(AgentCommands, NewPresentationStartsVotariumSaysHelloAndLinesFlowBothWays) {
  testing_support::LoopbackListener votarium(testing_support::LoopbackListener::Kind::Tcp, 14555);
  ASSERT_TRUE(votarium.ok()) << "port 14555 is taken: run this test in its own network namespace";
  start_agent();
  struct stat st {};
  ASSERT_EQ(lstat((run / "tvxcomm.sock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  pid_t sender = e2e::start(TVXCOMM_SEND_BIN, {"NewTVXPresentation"}, env);
  int link = votarium.accept(15'000);
  ASSERT_GE(link, 0) << log();
  EXPECT_EQ(read_until(link, "TVX_HELLO,0\n"), "TVX_HELLO,0\n");
  auto status = e2e::wait_exit(sender);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(logged("Starting Votarium from IPCChannelMessage"));
  EXPECT_TRUE(logged("Socket connection opened"));
  EXPECT_TRUE(logged("Saying HELLO to Votarium"));
  auto started = processes_named("Votarium");
  ASSERT_EQ(started.size(), 1u);

  // Votarium's lines are handled (the button script is refused on Linux; the line still is).
  ::send(link, "TVX_STOP_PRESENTATION\n", 22, MSG_NOSIGNAL);
  EXPECT_EQ(read_until(link, "TVX_PRESENTATION_STOPPED\n"), "TVX_PRESENTATION_STOPPED\n");
  EXPECT_TRUE(logged("Told by Votarium to stop the presentation"));

  EXPECT_EQ(send({"NewTVXSlide", "Question", "1,\"a,b\",2\n"}), 0);
  EXPECT_EQ(read_until(link, "2\n"), "1,\"a b\",2\n");
  EXPECT_EQ(send({"Hello"}), 0);
  EXPECT_TRUE(logged("Got unknown command from PP:") && logged("Hello"));

  // The end of the Votarium the agent started drops the link.
  kill(started[0], SIGTERM);
  ASSERT_TRUE(e2e::wait_for([&] { return logged("Notified that Votarium exited"); })) << log();
  char c;
  EXPECT_TRUE(e2e::wait_for([&] { return recv(link, &c, 1, MSG_DONTWAIT) == 0; }));
  close(link);

  kill(agent, SIGTERM);
  status = e2e::wait_exit(agent);
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  agent = 0;
  EXPECT_FALSE(fs::exists(run / "tvxcomm.sock"));
  EXPECT_FALSE(fs::exists(bundle / "HomeDir.txt"));
}

TEST_F(AgentCommands, SenderSaysWhenNoAgentAnswersOrItIsMisused) {
  EXPECT_EQ(send({"NoQuestion"}), 1);
  EXPECT_EQ(send({"NewTVXSlide", "Question"}), 2);
  EXPECT_EQ(send({}), 2);
}

}  // namespace
