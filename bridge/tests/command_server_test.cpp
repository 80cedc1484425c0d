// The local socket of the add-in's commands: framing, limits, who may speak, where it lies.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "bridge/command_frame.h"
#include "bridge/command_server.h"
#include "bridge/tests/command_client.h"
#include "testing/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using bridge_test::Args;
using bridge_test::be32;
using bridge_test::CommandServerTest;
using bridge_test::connect_to;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(CommandServerTest, CommandIsHandledAndAnsweredWithAnEmptyFrame) {
  int fd = connect_to(path);
  // On the wire a frame is a four-byte big-endian body length, then each field behind a length of
  // its own: the command name first, then keys and values in pairs.
  std::string frame = bridge::encode_frame({"NewTVXSlide", "Question", "1,\"a,b\",2"});
  send(fd, frame.data(), frame.size(), 0);
  EXPECT_EQ(answer(fd), be32(0));
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].first, "NewTVXSlide");
  EXPECT_THAT(handled[0].second, ElementsAre(std::make_pair("Question", "1,\"a,b\",2")));
  close(fd);
}

TEST_F(CommandServerTest, FramesSplitAcrossWritesOrSharingOneAreEachHandledOnce) {
  int fd = connect_to(path);
  std::string two = bridge::encode_frame({"NoQuestion"}) + bridge::encode_frame({"AbortQuestion"});
  // One byte per send, with the loop run in between, puts a split at every possible place, inside
  // the length headers as well as between the two frames.
  for (size_t i = 0; i < two.size(); ++i) {
    // If the server has closed the connection, MSG_NOSIGNAL makes the write fail with EPIPE, which
    // the message reports, instead of raising a SIGPIPE that would end the whole test program.
    ASSERT_EQ(send(fd, &two[i], 1, MSG_NOSIGNAL), 1)
        << "the server closed the connection before byte " << i << " of " << two.size() << " ("
        << std::strerror(errno) << "), having handled " << handled.size() << " commands";
    pump();
  }
  EXPECT_EQ(answer(fd), be32(0) + be32(0));
  ASSERT_EQ(handled.size(), 2u);
  EXPECT_EQ(handled[0].first, "NoQuestion");
  EXPECT_EQ(handled[1].first, "AbortQuestion");
  close(fd);
}

TEST_F(CommandServerTest, OversizedAndMalformedFramesAreRefusedWithNothingHandled) {
  struct Row {
    const char* what;
    std::string bytes;
  };
  // A well-formed field of nine bytes: four of length, five of text. The later rows build on it: 9
  // + 2 = 11 leaves two bytes where a length needs four, and 9 + 7 = 16 adds a three-letter key
  // with no value after it.
  const std::string name = be32(5) + "Hello";
  // The first row announces a body one byte over the cap but sends only nine bytes of it, so the
  // refusal has to come from the header alone.
  const std::vector<Row> rows = {
      {"longer than 1 MiB", be32(bridge::kMaxFrameBody + 1) + name},
      {"no fields", be32(0)},
      {"a field running past the frame", be32(9) + be32(6) + "Hello"},
      {"a cut field length", be32(11) + name + std::string("\0\0", 2)},
      {"a key without its value", be32(9 + 7) + name + be32(3) + "Key"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    int fd = connect_to(path);
    send(fd, r.bytes.data(), r.bytes.size(), MSG_NOSIGNAL);
    EXPECT_EQ(answer(fd), "closed");
    close(fd);
  }
  EXPECT_THAT(handled, IsEmpty());
  // A refused connection must also give its place back, or bad frames would use up the connection
  // cap.
  EXPECT_EQ(server.connections(), 0u);
}

TEST_F(CommandServerTest, LargestFrameIsAccepted) {
  int fd = connect_to(path);
  // The 33 bytes are what the rest of the body takes: 4 + 12 for the name, 4 + 9 for the key and 4
  // for the value's length. The body is then exactly kMaxFrameBody, which does not count the
  // frame's own four-byte header.
  std::string frame = bridge::encode_frame(
      {"QuestionList", "Questions", std::string(bridge::kMaxFrameBody - 33, 'q')});
  ASSERT_EQ(frame.size(), 4 + size_t{bridge::kMaxFrameBody});
  size_t sent = 0;
  // Client and server share this one thread. A blocking send would fill the socket buffer and wait
  // forever for a server that only reads inside pump, so a full buffer (EAGAIN) just means running
  // the loop and trying again.
  while (sent < frame.size()) {
    ssize_t n = send(fd, frame.data() + sent, frame.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    ASSERT_TRUE(n > 0 || errno == EAGAIN)
        << "the server closed the connection after " << sent << " of " << frame.size() << " bytes ("
        << std::strerror(errno) << ")";
    if (n > 0) sent += static_cast<size_t>(n);
    pump();
  }
  EXPECT_EQ(answer(fd), be32(0));
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].second[0].second.size(), bridge::kMaxFrameBody - 33);
  close(fd);
}

// Sixteen clients that never finish a frame hold every connection, so a seventeenth is closed at
// once; five seconds of the loop's clock later they are all closed and commands get through again.
TEST_F(CommandServerTest, StalledClientsHoldTheCapOnlyUntilTheirFramesAreOverdue) {
  std::vector<int> stalled;
  for (size_t i = 0; i < bridge::CommandServer::kMaxConnections; ++i) {
    stalled.push_back(connect_to(path));
    pump();
  }
  // NoQuestion makes a frame of 4 + 4 + 10 = 18 bytes, so nine stop it after the first letter of
  // the name. One client thus stalls inside a frame while the others have sent nothing; both kinds
  // must time out.
  std::string half = bridge::encode_frame({"NoQuestion"}).substr(0, 9);
  send(stalled[0], half.data(), half.size(), MSG_NOSIGNAL);
  pump();
  ASSERT_EQ(server.connections(), bridge::CommandServer::kMaxConnections);

  int turned_away = connect_to(path);
  EXPECT_EQ(answer(turned_away), "closed");
  close(turned_away);
  // Turning the newcomer away must not cost a connection that is already held.
  EXPECT_EQ(server.connections(), bridge::CommandServer::kMaxConnections);

  // Checks both sides of the limit: one millisecond short of it everybody stays, and the next one
  // closes them all. No pump follows the second step, so moving the clock has to run the overdue
  // check by itself.
  clock.advance(bridge::CommandServer::kFrameTimeoutMs - 1);
  pump();
  EXPECT_EQ(server.connections(), bridge::CommandServer::kMaxConnections);
  clock.advance(1);
  EXPECT_EQ(server.connections(), 0u);
  for (int fd : stalled) {
    EXPECT_EQ(answer(fd), "closed");
    close(fd);
  }

  int fd = connect_to(path);
  std::string frame = bridge::encode_frame({"AbortQuestion"});
  send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
  EXPECT_EQ(answer(fd), be32(0));
  ASSERT_EQ(handled.size(), 1u);
  EXPECT_EQ(handled[0].first, "AbortQuestion");
  close(fd);
}

// The five seconds count from the connection's start, then from each answer; a frame that came in
// time is served even when the check falls due before the loop has read it.
TEST_F(CommandServerTest, EachFrameHasFiveSecondsFromTheLastAnswer) {
  int fd = connect_to(path);
  pump();
  std::string frame = bridge::encode_frame({"NoQuestion"});
  clock.advance(4999);
  // The frame waits unread in the socket buffer, because the loop is not pumped before the clock
  // reaches 5000. The check must look for waiting bytes before it calls the client stalled.
  send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
  clock.advance(1);
  EXPECT_EQ(answer(fd), be32(0));
  clock.advance(4000);
  send(fd, frame.data(), 5, MSG_NOSIGNAL);  // the next frame, begun
  pump();
  EXPECT_EQ(server.connections(), 1u);
  // 4000 + 1000 makes five seconds since the answer. The five bytes that came at 4000 did not
  // restart the count; if they did, a client could hold its place by trickling bytes.
  clock.advance(1000);
  EXPECT_EQ(server.connections(), 0u);
  EXPECT_EQ(answer(fd), "closed");
  EXPECT_EQ(handled.size(), 1u);
  close(fd);
}

// While one command runs long (connecting to Votarium blocks the loop) nothing else is read: a
// client that sent its frame meanwhile is answered, and one still sending gets its time afresh.
TEST_F(CommandServerTest, ClientsHeldUpByALongCommandAreNotTakenForStalled) {
  // Frees the path, so that the server with the slow handler can listen on it.
  server.close();
  // The handler captures these by reference: it is built before the clients exist and uses them
  // only once a command arrives, after both are connected.
  int whole = -1, begun = -1;
  const std::string frame = bridge::encode_frame({"NoQuestion"});
  bridge::CommandServer slow(
      loop,
      [&](const std::string& name, const Args&) {
        handled.emplace_back(name, Args{});
        if (name == "NewTVXPresentation") {
          send(whole, frame.data(), frame.size(), MSG_NOSIGNAL);
          send(begun, frame.data(), 5, MSG_NOSIGNAL);
          // A minute is twelve times the frame limit, and it passes while the handler still runs,
          // so both other clients look long overdue when the loop gets control back.
          clock.sleep(60'000);
        }
        return std::vector<std::string>{};
      },
      geteuid());
  std::string reason;
  ASSERT_TRUE(slow.listen(path, reason)) << reason;
  int first = connect_to(path);
  whole = connect_to(path);
  begun = connect_to(path);
  pump();
  std::string presentation = bridge::encode_frame({"NewTVXPresentation"});
  send(first, presentation.data(), presentation.size(), MSG_NOSIGNAL);
  EXPECT_EQ(answer(first), be32(0));
  EXPECT_EQ(answer(whole), be32(0));
  // The client with the unfinished frame is still counted, although its five bytes are far older
  // than five seconds.
  EXPECT_EQ(slow.connections(), 3u);

  send(begun, frame.data() + 5, frame.size() - 5, MSG_NOSIGNAL);
  EXPECT_EQ(answer(begun), be32(0));
  ASSERT_EQ(handled.size(), 3u);
  EXPECT_EQ(handled[1].first, "NoQuestion");
  EXPECT_EQ(handled[2].first, "NoQuestion");
  for (int fd : {first, whole, begun}) close(fd);
}

TEST_F(CommandServerTest, SocketIsOpenToItsOwnerOnly) {
  struct stat st {};
  // lstat looks at the path itself, so a symbolic link to a socket would not pass for one.
  ASSERT_EQ(lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Another user's connection, let through by permissions opened on purpose, is still refused.
TEST_F(CommandServerTest, PeerOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // 0711 lets others pass through the folder and 0666 lets them connect. With the file permissions
  // out of the way, only the server's check of the peer's user can refuse the child.
  chmod(tmp.path().c_str(), 0711);
  chmod(path.c_str(), 0666);
  pid_t child = fork();
  if (child == 0) {
    // The group has to change first, since after setuid the process no longer has the right to
    // change it. Each exit code names the step that failed, and _exit keeps the child from running
    // the cleanup of the parent's test objects.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    int fd = connect_to(path);
    if (fd < 0) _exit(11);
    std::string frame = bridge::encode_frame({"TVXPresentationEnded"});
    send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 5000) != 1) _exit(12);
    char c;
    ssize_t n = recv(fd, &c, 1, 0);  // closed (or reset) without an answer
    _exit(n == 0 || (n < 0 && errno == ECONNRESET) ? 0 : 13);
  }
  int status = 0;
  // The server lives in this process, so the loop must keep turning while the child runs. In a
  // blocking waitpid nobody would serve the child, which would give up after five seconds with
  // code 12.
  while (waitpid(child, &status, WNOHANG) == 0) {
    loop.turn(0);
    poll(nullptr, 0, 1);
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_THAT(handled, IsEmpty());
}

TEST_F(CommandServerTest, ClosingRemovesTheSocketAndALeftOverOneIsReplaced) {
  server.close();
  EXPECT_FALSE(fs::exists(path));

  // A socket nobody answers on any more (a crashed agent's) is replaced.
  int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  // bind creates the socket file and closing the descriptor does not remove it, which leaves a
  // path that refuses connections.
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  close(stale);
  std::string reason;
  EXPECT_TRUE(server.listen(path, reason)) << reason;

  // A live agent's socket, or anything that is not a socket, is left alone.
  bridge::CommandServer second(
      loop, [](auto&, auto&) { return std::vector<std::string>{}; }, geteuid());
  // The fixture's server is listening on this path again, so the second one must find it alive and
  // not unlink it.
  EXPECT_FALSE(second.listen(path, reason));
  EXPECT_THAT(reason, ::testing::HasSubstr("another agent"));
  tmp.write("plain", "x");
  EXPECT_FALSE(second.listen((tmp / "plain").string(), reason));
  EXPECT_EQ(tmp.read("plain"), "x");
}

TEST(CommandSocketPlace, RuntimeFolderElseAPrivateFolderInTmp) {
  // Stands in for getenv: it answers for the one variable and reports every other name as unset.
  auto with = [](const char* runtime) {
    return [runtime](const char* name) -> const char* {
      return std::string(name) == "XDG_RUNTIME_DIR" ? runtime : nullptr;
    };
  };
  auto a = bridge::command_socket_place(with("/run/user/1000"), 1000);
  EXPECT_EQ(a.path, "/run/user/1000/tvxcomm.sock");
  EXPECT_FALSE(a.privateFolder);
  // Without the variable the user id goes into the folder's name, so users who share /tmp get
  // separate folders. The flag tells that this folder has to be private, unlike the runtime folder
  // above.
  auto b = bridge::command_socket_place(with(nullptr), 1000);
  EXPECT_EQ(b.path, "/tmp/tvxcomm-1000/tvxcomm.sock");
  EXPECT_TRUE(b.privateFolder);
  EXPECT_EQ(bridge::command_socket_place(with(""), 7).path, "/tmp/tvxcomm-7/tvxcomm.sock");
}

TEST(PrivateFolder, IsMadeOwnerOnlyAndRefusedWhenNotOursOrOpen) {
  testing_support::TempDir tmp;
  std::string reason;
  const std::string made = (tmp / "mine").string();
  ASSERT_TRUE(bridge::ensure_private_folder(made, geteuid(), reason)) << reason;
  struct stat st {};
  ASSERT_EQ(lstat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(bridge::ensure_private_folder(made, geteuid(), reason));  // again: still fine

  // Any bit for the group or for others opens the socket to them.
  for (mode_t mode : {0755, 0750, 0770, 0710, 0705, 0701}) {
    // to_string writes the mode in decimal (0755 gives open493), which still makes a different
    // name for each row.
    const fs::path open = tmp / ("open" + std::to_string(mode));
    fs::create_directories(open);
    // The mode is set afterwards because the umask takes bits away from a folder as it is created.
    chmod(open.c_str(), mode);
    // Cleared so that the message of the row before cannot satisfy the check below.
    reason.clear();
    EXPECT_FALSE(bridge::ensure_private_folder(open.string(), geteuid(), reason))
        << std::oct << mode;
    EXPECT_THAT(reason, ::testing::HasSubstr("open to other users")) << std::oct << mode;
  }

  // The link leads to the folder accepted above, so it is refused for being a link and not for
  // what it points to.
  fs::create_symlink(made, tmp / "link");
  EXPECT_FALSE(bridge::ensure_private_folder((tmp / "link").string(), geteuid(), reason));

  // Asking on behalf of a different user id makes our own folder a foreign one, which needs no
  // root rights.
  EXPECT_FALSE(bridge::ensure_private_folder(made, geteuid() + 1, reason));
  EXPECT_THAT(reason, ::testing::HasSubstr("another user"));
}

}  // namespace
