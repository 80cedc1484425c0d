// The command socket's answers: each client gets all it is owed, however it reads, and no client
// holds up another or the loop.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "bridge/command_frame.h"
#include "bridge/command_server.h"
#include "bridge/tests/command_client.h"

namespace {
using bridge::CommandServer;
using bridge_test::be32;
using bridge_test::CommandServerTest;
using bridge_test::connect_to;
using bridge_test::frames;
using bridge_test::Sender;

const size_t kFrameSize = bridge::encode_frame({"NoQuestion"}).size();

std::string empty_answers(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += be32(0);
  return out;
}

// A client that ends its side (shuts it, or sends a frame the server refuses) with answers still
// owed gets every one of them, then the end of the connection.
TEST_F(CommandServerTest, AClientThatEndsItsSideGetsEveryAnswerBeforeTheConnectionCloses) {
  enum class Sending { OneByOne, AtOnce, UntilNoMoreIsRead };
  struct Row {
    const char* what;
    Sending sending;
    size_t commands;      // at most
    size_t answer_bytes;  // of a field in each answer; none when 0
    bool bad_frame_last;  // else its side is shut
  };
  const std::vector<Row> rows = {
      // More sends than the socket takes before the server reads (each fills a buffer of its own).
      {"280 commands sent one by one", Sending::OneByOne, 280, 0, false},
      {"300 commands whose answers outgrow the socket", Sending::AtOnce, 300, 1000, false},
      {"300 commands, then a frame with no fields", Sending::AtOnce, 300, 1000, true},
      // The server stops reading before the end, which it learns only once it reads again.
      {"commands until no more is read", Sending::UntilNoMoreIsRead, 300'000, 0, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    handled.clear();
    reply = [&r](size_t) {
      return r.answer_bytes ? std::vector<std::string>{std::string(r.answer_bytes, 'a')}
                            : std::vector<std::string>{};
    };
    int fd = connect_to(path);
    pump();
    size_t sent = 0;
    if (r.sending == Sending::OneByOne) {
      const std::string one = frames(1);
      for (; sent < r.commands; ++sent) {
        ssize_t n;
        while ((n = send(fd, one.data(), one.size(), MSG_NOSIGNAL | MSG_DONTWAIT)) < 0 &&
               errno == EAGAIN) {
          pump();
        }
        if (n < 0) break;
      }
    } else {
      Sender sender{fd, frames(r.commands) + (r.bad_frame_last ? be32(0) : "")};
      if (r.sending == Sending::AtOnce) {
        ASSERT_TRUE(sender.more());
        ASSERT_EQ(sender.off, sender.bytes.size());
      } else {
        while (sender.more() || (pump(), sender.more())) {
        }
        EXPECT_LT(sender.off, sender.bytes.size()) << "the server read on while answers waited";
      }
      sent = std::min(sender.off / kFrameSize, r.commands);
    }
    if (!r.bad_frame_last) shutdown(fd, SHUT_WR);
    pump();
    // Neither its unread frames nor the end of its side wake the loop while the answers wait.
    EXPECT_TRUE(idle());

    std::string got;
    while (receive(fd, got)) pump();
    std::string owed;
    for (size_t i = 0; i < sent; ++i) owed += bridge::encode_frame(reply(i));
    EXPECT_EQ(got.size(), owed.size());
    EXPECT_TRUE(got == owed);
    EXPECT_EQ(handled.size(), sent);
    EXPECT_EQ(server.connections(), 0u);
    close(fd);
  }
}

// 80,000 pipelined commands whose answers outgrow the socket and the queue, read one answer a
// millisecond: the connection stays until every command is handled and every answer sent, and the
// reader never finds the socket empty.
TEST_F(CommandServerTest, AClientReadingOneAnswerAMillisecondGetsEveryOne) {
  const size_t commands = 80'000;
  int fd = connect_to(path);
  Sender sender{fd, frames(commands)};
  std::string got;
  size_t starved = 0;
  for (size_t ms = 0; got.size() < 4 * commands && ms < 4 * commands; ++ms) {
    sender.more();
    size_t before = got.size();
    if (!receive(fd, got, 4 - got.size() % 4)) break;
    if (before > 0 && got.size() == before) ++starved;
    clock.advance(1);
    loop.turn(0);
  }
  EXPECT_EQ(handled.size(), commands);
  EXPECT_EQ(got.size(), 4 * commands);
  EXPECT_TRUE(got == empty_answers(commands));
  EXPECT_EQ(starved, 0u);
  close(fd);
}

// Answers of many sizes, sent as the socket makes room for them, arrive whole and in order, and
// once all are sent the server stops watching for room.
TEST_F(CommandServerTest, AnswersSentAsTheSocketMakesRoomArriveWholeAndInOrder) {
  reply = [](size_t n) {
    return std::vector<std::string>{std::to_string(n), std::string(n * 7 % 1500, 'x')};
  };
  const size_t commands = 3000;
  std::string owed;
  for (size_t i = 0; i < commands; ++i) owed += bridge::encode_frame(reply(i));
  ASSERT_GT(owed.size(), 4 * CommandServer::kMaxQueuedBytes);

  int fd = connect_to(path);
  Sender sender{fd, frames(commands)};
  std::string got;
  // Reads in uneven bites, now and then none for a while.
  for (size_t round = 0; got.size() < owed.size() && round < 100'000; ++round) {
    sender.more();
    if (round % 7 != 0 && !receive(fd, got, 1 + round * 613 % 9000)) break;
    pump();
  }
  EXPECT_EQ(handled.size(), commands);
  ASSERT_EQ(got.size(), owed.size());
  EXPECT_TRUE(got == owed);

  EXPECT_EQ(server.connections(), 1u);
  EXPECT_TRUE(idle());
  // It goes on serving the same connection.
  std::string hello = bridge::encode_frame({"NewTVXPresentation"});
  send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
  EXPECT_EQ(answer(fd), bridge::encode_frame(reply(commands)));
  close(fd);
}

// A client that sends on while it takes its long answers slowly: nothing more of it is read while
// answers wait, so what it has sent and the server not handled is at most what its socket holds
// and what one read took from it, never the largest frame's worth the server may hold.
TEST_F(CommandServerTest, WhileAnswersWaitNothingMoreOfTheClientIsRead) {
  reply = [](size_t) { return std::vector<std::string>{std::string(2000, 'a')}; };
  int fd = connect_to(path);
  // A small socket, so that what it holds is little beside what the server may read.
  int room = 16 * 1024;
  ASSERT_EQ(setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, sizeof room), 0);
  socklen_t size = sizeof room;
  ASSERT_EQ(getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &room, &size), 0);  // as the kernel set it
  Sender sender{fd, frames(200'000)};
  size_t most_unhandled = 0;
  for (size_t round = 0; round < 300; ++round) {
    sender.more();
    std::string got;
    ASSERT_TRUE(receive(fd, got, 64 * 1024));
    pump();
    most_unhandled = std::max(most_unhandled, sender.off - handled.size() * kFrameSize);
  }
  // A socket takes another piece of up to half its size while it holds less than its size.
  EXPECT_LE(most_unhandled, 2 * (room + room / 2))
      << "bytes sent and not handled, of " << sender.off << " sent";
  EXPECT_GT(handled.size(), 1000u);
  close(fd);
}

TEST_F(CommandServerTest, AClientThatDoesNotReadItsAnswersHoldsUpNobody) {
  // More answers than its socket takes (each small send fills a buffer of its own), fewer bytes
  // than the queue may hold.
  const size_t sent = 2000;
  int idle_client = connect_to(path);
  const std::string pipelined = frames(sent);
  ASSERT_EQ(send(idle_client, pipelined.data(), pipelined.size(), MSG_NOSIGNAL),
            static_cast<ssize_t>(pipelined.size()));
  pump();
  ASSERT_EQ(handled.size(), sent);

  // Another client is answered at once, and the first keeps its connection.
  int reader = connect_to(path);
  const std::string hello = bridge::encode_frame({"NewTVXPresentation"});
  send(reader, hello.data(), hello.size(), MSG_NOSIGNAL);
  EXPECT_EQ(answer(reader), be32(0));
  EXPECT_EQ(server.connections(), 2u);

  // Once the first reads, every answer it was owed comes.
  std::string got;
  for (size_t round = 0; round < 10 * sent && got.size() < 4 * sent; ++round) {
    receive(idle_client, got, 4096);
    pump();
  }
  EXPECT_TRUE(got == empty_answers(sent));
  EXPECT_EQ(server.connections(), 2u);
  close(idle_client);

  // A client that sends on and reads nothing is read no more once its answers fill its socket and
  // the queue: what it is owed stays bounded (its socket takes a few hundred KB), it wakes nobody,
  // and the others go on.
  const std::string long_answer = bridge::encode_frame({std::string(2000, 'a')});
  reply = [](size_t) { return std::vector<std::string>{std::string(2000, 'a')}; };
  size_t handled_before = handled.size();
  int greedy = connect_to(path);
  Sender flood{greedy, frames(400'000)};
  while (flood.more() || (pump(), flood.more())) {
  }
  EXPECT_LT(flood.off, flood.bytes.size());
  size_t handled_then = handled.size();
  EXPECT_LT((handled_then - handled_before) * long_answer.size(), size_t{1} << 20);
  EXPECT_TRUE(idle());
  send(reader, hello.data(), hello.size(), MSG_NOSIGNAL);
  EXPECT_EQ(answer(reader), long_answer);
  EXPECT_EQ(handled.size(), handled_then + 1);

  // Having taken none of its answers for the connection's time limit, it is closed.
  clock.advance(CommandServer::kFrameTimeoutMs - 1);
  EXPECT_EQ(server.connections(), 2u);
  clock.advance(1);
  EXPECT_EQ(server.connections(), 0u);
  close(greedy);
  close(reader);
}

}  // namespace
