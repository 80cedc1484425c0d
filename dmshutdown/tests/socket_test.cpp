#include "dmshutdown/socket.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "testing/loopback.h"

namespace {

using testing_support::LoopbackListener;

// The peer half-closes and then resets: our socket is left in the state where a plain send
// raises SIGPIPE on its first call. Without MSG_NOSIGNAL this test process dies.
TEST(Socket, SendToAPeerThatHasGoneFailsWithoutSigpipe) {
  LoopbackListener listener(LoopbackListener::Kind::Tcp);
  ASSERT_TRUE(listener.ok());
  Socket s;
  ASSERT_TRUE(s.Create());
  ASSERT_TRUE(s.Connect("127.0.0.1", listener.port()));

  int peer = listener.accept();
  ASSERT_GE(peer, 0);
  shutdown(peer, SHUT_WR);
  linger reset{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(peer);
  pollfd p{s.m_sock, POLLOUT, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  ASSERT_TRUE(p.revents & POLLHUP);

  EXPECT_FALSE(s.Send("<shutdownDm/>\n"));
}

}  // namespace
