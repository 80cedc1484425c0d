#pragma once
// A client's end of the command socket, and a command server on a test clock for it to speak to.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bridge/command_frame.h"
#include "bridge/command_server.h"
#include "gui/clock.h"
#include "gui/event_loop.h"
#include "testing/temp_dir.h"
#include "testing/unix_socket.h"

namespace bridge_test {

using Args = std::vector<std::pair<std::string, std::string>>;

inline std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

inline int connect_to(const std::string& path) {
  return testing_support::ConnectUnix(path);
}

// The frames of `n` small commands, as a client that pipelines them sends them.
inline std::string frames(size_t n) {
  const std::string one = bridge::encode_frame({"NoQuestion"});
  std::string out;
  out.reserve(n * one.size());
  for (size_t i = 0; i < n; ++i) out += one;
  return out;
}

// A stream a client sends as far as its socket takes it, never waiting.
struct Sender {
  int fd;
  std::string bytes;
  size_t off = 0;

  // Whether the socket took any more of it.
  bool more() {
    size_t before = off;
    while (off < bytes.size()) {
      ssize_t n = send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n <= 0) break;
      off += static_cast<size_t>(n);
    }
    return off > before;
  }
};

class CommandServerTest : public ::testing::Test {
 protected:
  testing_support::TempDir tmp;
  gui::ManualClock clock;
  gui::EventLoop loop{clock};
  std::vector<std::pair<std::string, Args>> handled;
  // The fields of the answer to the n-th command handled (from 0); none when unset.
  std::function<std::vector<std::string>(size_t n)> reply;
  bridge::CommandServer server{loop,
                               [this](const std::string& name, const Args& args) {
                                 handled.emplace_back(name, args);
                                 return reply ? reply(handled.size() - 1)
                                              : std::vector<std::string>{};
                               },
                               geteuid()};
  std::string path = (tmp / "tvxcomm.sock").string();

  void SetUp() override {
    std::string reason;
    ASSERT_TRUE(server.listen(path, reason)) << reason;
  }
  // Serves what is waiting on the sockets (nothing here waits for real).
  void pump() {
    for (int i = 0; i < 8; ++i) loop.turn(0);
  }
  // True when a turn of the loop finds nothing to do: no watch the server keeps is ready.
  bool idle() { return !loop.turn(0); }
  // Reads at most `at_most` bytes of what has arrived, without waiting; false once the server has
  // closed the connection and everything it sent has been read.
  static bool receive(int fd, std::string& into, size_t at_most = SIZE_MAX) {
    char buf[65536];
    while (at_most > 0) {
      ssize_t n = recv(fd, buf, std::min(sizeof buf, at_most), MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
      if (n < 0) return true;
      into.append(buf, static_cast<size_t>(n));
      at_most -= static_cast<size_t>(n);
    }
    return true;
  }
  // What the server answered, or "closed" when it closed the connection with no answer.
  std::string answer(int fd) {
    pump();
    std::string out;
    bool open = receive(fd, out);
    return out.empty() && !open ? "closed" : out;
  }
};

}  // namespace bridge_test
