// Runs the built tool on its fixed ports. The test runs inside a network namespace of its own
// (see in_private_network.sh), so those ports are free and nothing outside hears the messages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "testing/loopback.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::LoopbackListener;
using testing_support::TempDir;

// Spelled out in full, with no header of the tool included, so the binary's bytes are checked
// against an independent copy.
const std::string kDatagram =
    R"(<shutdownDm class="quorvalentix.dm.deviceapi.xml.messages.ShutdownDmMessage" serviceid="0"/>)";

struct ToolRun {
  // A raw wait status, not an exit code. It stays -1 when the spawn or the wait fails; the low
  // seven bits of -1 are then 0x7f, not 0, so WIFEXITED is false and the tests' asserts on it
  // fail.
  int status = -1;
  std::string out, err;
};

ToolRun RunTool() {
  TempDir dir;
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 go to files, so the child can't block on a full pipe while the parent sits
  // in waitpid.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* argv[] = {const_cast<char*>(DMSHUTDOWN_BINARY), nullptr};
  ToolRun run;
  pid_t pid = -1;
  if (posix_spawn(&pid, DMSHUTDOWN_BINARY, &actions, nullptr, argv, environ) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid) run.status = status;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Read only after waitpid, when the child has finished writing.
  run.out = dir.read("stdout");
  run.err = dir.read("stderr");
  return run;
}

TEST(DmshutdownBinary, SendsOnTheFixedPortsPrintsNothingAndExitsZero) {
  // All three listen before the tool starts. TCP and UDP number their ports separately, so both
  // can hold 9999.
  LoopbackListener probe(LoopbackListener::Kind::Tcp, 30101);
  LoopbackListener tcp(LoopbackListener::Kind::Tcp, 9999);
  LoopbackListener udp(LoopbackListener::Kind::Udp, 9999);
  ASSERT_TRUE(probe.ok() && tcp.ok() && udp.ok()) << "fixed ports taken: not in a private network?";

  const ToolRun run = RunTool();

  ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  // The probe kept answering, so all three attempts were made.
  std::string got;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(udp.receive(got)) << "datagram " << i;
    EXPECT_EQ(got, kDatagram);
    ASSERT_TRUE(tcp.receive(got)) << "connection " << i;
    EXPECT_EQ(got, kDatagram + "\n");
  }
  // The loop took three of each, so anything left over would be a fourth message.
  EXPECT_EQ(udp.drain_count() + tcp.drain_count(), 0);
  EXPECT_EQ(probe.drain_count(), 3);
}

// Nothing listens here, so the run depends on the private network having no other listener on the
// probe port.
TEST(DmshutdownBinary, NoDeviceManagerExitsZeroSilently) {
  const ToolRun run = RunTool();
  ASSERT_TRUE(WIFEXITED(run.status)) << "status " << run.status;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_EQ(run.out + run.err, "");
}

}  // namespace
