/*
 * Gives tests a real socket on the loopback address to act as the peer of the code under test. The
 * constructor does all the setup, and a failure at any step leaves the descriptor at -1, which the
 * other methods check before they wait. They poll first and read or accept only when something is
 * there, so a silent peer costs a timeout and not a hang.
 */
#include "testing/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {
bool wait_readable(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) == 1;
}
}  // namespace

LoopbackListener::LoopbackListener(Kind kind, uint16_t port) : kind_(kind) {
  fd_ = socket(AF_INET, kind == Kind::Tcp ? SOCK_STREAM : SOCK_DGRAM, 0);
  if (fd_ < 0) return;
  int one = 1;
  // Lets a fixed TCP port be bound again while old connections on it are still in TIME_WAIT.
  setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // With port 0 the kernel picks one at bind, so getsockname() has to come after it to learn the
  // number.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      (kind == Kind::Tcp && listen(fd_, 16) != 0) ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close();
    return;
  }
  port_ = ntohs(a.sin_port);
}

LoopbackListener::~LoopbackListener() { close(); }

void LoopbackListener::close() {
  if (fd_ >= 0) ::close(fd_);
  // Makes a second close(), such as the destructor's, do nothing.
  fd_ = -1;
}

int LoopbackListener::accept(int timeout_ms) {
  if (fd_ < 0 || kind_ != Kind::Tcp || !wait_readable(fd_, timeout_ms)) return -1;
  return ::accept(fd_, nullptr, nullptr);
}

bool LoopbackListener::receive(std::string& out, int timeout_ms) {
  out.clear();
  if (fd_ < 0) return false;
  char buf[65536];
  if (kind_ == Kind::Udp) {
    if (!wait_readable(fd_, timeout_ms)) return false;
    ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n < 0) return false;
    out.assign(buf, static_cast<size_t>(n));
    return true;
  }
  int c = accept(timeout_ms);
  if (c < 0) return false;
  // The timeout starts anew for each chunk. A peer that stays connected but silent that long also
  // ends the read, and what came so far is still a success.
  while (wait_readable(c, timeout_ms)) {
    ssize_t n = recv(c, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(c);
  return true;
}

int LoopbackListener::drain_count() {
  int count = 0;
  std::string ignored;
  // A timeout of 0 makes poll() answer at once, so the loop ends when the queue is empty.
  while (fd_ >= 0 && wait_readable(fd_, 0)) {
    if (kind_ == Kind::Tcp) {
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) break;
      ::close(c);
    } else {
      char buf[65536];
      if (recv(fd_, buf, sizeof buf, 0) < 0) break;
    }
    ++count;
  }
  return count;
}

uint16_t unused_port() {
  LoopbackListener l(LoopbackListener::Kind::Tcp);
  return l.port();  // closed on return; nothing listens there until someone binds it
}

}  // namespace testing_support
