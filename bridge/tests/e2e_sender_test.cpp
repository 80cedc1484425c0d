// The sender program against a stand-in agent of the test's own: whom it trusts with a command and
// what answer it believes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

#include "bridge/command_frame.h"
#include "e2e_support.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;

std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// An agent's socket: listening at `path` as `user` (the peer credentials a sender sees are those
// of the listen call), answering a command with `reply` and then holding the connection open.
class StandInAgent {
 public:
  StandInAgent(const fs::path& path, uid_t user) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a;
    bridge::socket_address(path.string(), a);
    bool bound = bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    const uid_t self = geteuid();
    bool as_user = user == self || seteuid(user) == 0;
    listening_ = bound && as_user && listen(fd_, 4) == 0;
    if (user != self && seteuid(self) != 0) listening_ = false;
  }
  ~StandInAgent() {
    if (conn_ >= 0) close(conn_);
    close(fd_);
  }
  bool listening() const { return listening_; }

  // Takes the sender's connection (waiting up to `ms`) and reads one whole frame; "" when none
  // came or it was cut short.
  std::string take_frame(int ms = 15'000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, ms) != 1) return "";
    conn_ = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    std::string got;
    e2e::wait_for(
        [&] {
          char buf[4096];
          ssize_t n;
          while ((n = recv(conn_, buf, sizeof buf, MSG_DONTWAIT)) > 0)
            got.append(buf, static_cast<size_t>(n));
          if (n == 0) return true;
          return got.size() >= 4 && got.size() - 4 >= bridge::read_be32(got.data());
        },
        ms);
    return got.size() >= 4 && got.size() - 4 == bridge::read_be32(got.data()) ? got : "";
  }
  void answer(const std::string& bytes) { send(conn_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

 private:
  int fd_ = -1;
  int conn_ = -1;
  bool listening_ = false;
};

class Sender : public ::testing::Test {
 protected:
  testing_support::TempDir tmp;

  // Starts the sender with NoQuestion and `env`.
  static pid_t start(const std::vector<std::string>& env) {
    return e2e::start(TVXCOMM_SEND_BIN, {"NoQuestion"}, env);
  }
  // Starts it with no $XDG_RUNTIME_DIR, seeing `folder` as its /tmp (in a mount namespace of its
  // own); it exits with 99 when that cannot be set up.
  // The folder is mounted over /tmp, which may hold the build itself: the sender is run through
  // a descriptor opened before.
  static pid_t start_with_tmp(const fs::path& folder) {
    static const int program = open(TVXCOMM_SEND_BIN, O_RDONLY);  // inherited by the child
    return e2e::start(
        "/usr/bin/unshare",
        {"-m", "sh", "-c", "mount --bind \"$0\" /tmp || exit 99; exec \"$1\" NoQuestion",
         folder.string(), "/proc/self/fd/" + std::to_string(program)},
        {"PATH=/usr/bin:/bin"});
  }
  // Its exit code; -1 when it did not end in time or ended by a signal. `peak_kib` gets the most
  // memory it held.
  static int exit_code(pid_t sender, long* peak_kib = nullptr) {
    int fd = static_cast<int>(syscall(SYS_pidfd_open, sender, 0));
    pollfd p{fd, POLLIN, 0};
    bool ended = fd >= 0 && poll(&p, 1, 15'000) == 1;
    if (fd >= 0) close(fd);
    if (!ended) kill(sender, SIGKILL);
    int status = 0;
    rusage usage{};
    if (wait4(sender, &status, 0, &usage) != sender) return -1;
    if (peak_kib) *peak_kib = usage.ru_maxrss;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

// Anyone may make the sender's folder in /tmp before the agent does.
TEST_F(Sender, GivesItsCommandOnlyToAnAgentOfItsUserBehindAFolderOfItsOwn) {
  const fs::path root = tmp / "tmp";  // the sender's /tmp
  const fs::path folder = root / ("tvxcomm-" + std::to_string(geteuid()));
  const fs::path real = root / "real";
  auto private_folder = [](const fs::path& f) {
    fs::create_directories(f);
    chmod(f.c_str(), 0700);
  };
  struct Row {
    const char* what;
    std::function<fs::path()> make;  // makes the folder in its shape; answers where agents listen
    uid_t agentUser;
    bool trusted;
  };
  const std::vector<Row> rows = {
      {"ours, closed to others",
       [&] {
         private_folder(folder);
         return folder;
       },
       geteuid(), true},
      {"open to other users",
       [&] {
         private_folder(folder);
         chmod(folder.c_str(), 0755);
         return folder;
       },
       geteuid(), false},
      {"another user's",
       [&] {
         private_folder(folder);
         EXPECT_EQ(chown(folder.c_str(), kOtherUser, kOtherUser), 0);
         return folder;
       },
       geteuid(), false},
      {"a link to a folder of ours",
       [&] {
         private_folder(real);
         fs::create_directory_symlink("real", folder);
         return real;
       },
       geteuid(), false},
      {"ours, with another user's agent in it",
       [&] {
         private_folder(folder);
         return folder;
       },
       kOtherUser, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fs::remove_all(root);
    fs::create_directories(root);
    chmod(root.c_str(), 01777);
    StandInAgent agent(r.make() / "tvxcomm.sock", r.agentUser);
    ASSERT_TRUE(agent.listening());
    pid_t sender = start_with_tmp(root);
    if (r.trusted) {
      EXPECT_EQ(agent.take_frame(), bridge::encode_frame({"NoQuestion"}));
      agent.answer(be32(0));
      EXPECT_EQ(exit_code(sender), 0);
    } else {
      EXPECT_EQ(exit_code(sender), 1);
      EXPECT_EQ(agent.take_frame(0), "") << "the command reached an agent it should not trust";
    }
  }

  // With no folder at all there is no agent, and the sender makes no folder.
  fs::remove_all(root);
  fs::create_directories(root);
  EXPECT_EQ(exit_code(start_with_tmp(root)), 1);
  EXPECT_FALSE(fs::exists(folder));
}

// $XDG_RUNTIME_DIR is the system's own folder for the user; the agent found there is still checked.
TEST_F(Sender, RefusesAnotherUsersAgentInTheRuntimeFolder) {
  const fs::path run = tmp / "run";
  fs::create_directories(run);
  chmod(run.c_str(), 0700);
  StandInAgent agent(run / "tvxcomm.sock", kOtherUser);
  ASSERT_TRUE(agent.listening());
  EXPECT_EQ(exit_code(start({"XDG_RUNTIME_DIR=" + run.string()})), 1);
  EXPECT_EQ(agent.take_frame(0), "");
}

// A reply header longer than any answer is refused as it stands: the sender neither sets memory
// aside for it (4 GiB for the last row) nor waits for its bytes.
TEST_F(Sender, BelievesNoAnswerLongerThanTheFrameCap) {
  const fs::path run = tmp / "run";
  fs::create_directories(run);
  chmod(run.c_str(), 0700);
  struct Row {
    uint32_t length;
    int exitCode;
  };
  for (Row r : {Row{0, 0}, Row{bridge::kMaxFrameBody + 1, 1}, Row{0xFFFFFFFFu, 1}}) {
    SCOPED_TRACE(r.length);
    StandInAgent agent(run / "tvxcomm.sock", geteuid());
    pid_t sender = start({"XDG_RUNTIME_DIR=" + run.string()});
    ASSERT_NE(agent.take_frame(), "");
    agent.answer(be32(r.length));
    long peak_kib = 0;
    EXPECT_EQ(exit_code(sender, &peak_kib), r.exitCode);
    EXPECT_LT(peak_kib, 256 * 1024);
    fs::remove(run / "tvxcomm.sock");
  }
}

}  // namespace
