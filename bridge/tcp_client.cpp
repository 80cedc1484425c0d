/*
 * Holds one IPv4 stream connection whose whole state is fd_, with -1 for not connected. connect
 * stores the descriptor only once the connection stands, and a failing read or write closes it, so
 * later calls see the loss without touching a dead descriptor.
 */
#include "bridge/tcp_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace bridge {

bool TcpClient::connect(const std::string& host, uint16_t port) {
  // The old link goes even if the new attempt fails; the loop below also needs fd_ at -1 to start.
  close();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
  for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
    int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    int rc;
    do {
      rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
      // Each line is one write and Votarium waits for it: send it now, not after the last is acked.
      int one = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      fd_ = fd;
    } else {
      ::close(fd);
    }
  }
  freeaddrinfo(found);
  return fd_ >= 0;
}

void TcpClient::set_nonblocking() {
  if (fd_ < 0) return;
  int flags = fcntl(fd_, F_GETFL);
  if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

size_t TcpClient::read_available(std::string& buffer, size_t max) {
  if (fd_ < 0 || max == 0) return 0;
  std::string chunk(max, '\0');
  ssize_t n;
  do {
    // MSG_DONTWAIT keeps this read from blocking even when set_nonblocking was not called.
    n = ::recv(fd_, chunk.data(), max, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n > 0) {
    buffer.append(chunk.data(), static_cast<size_t>(n));
    return static_cast<size_t>(n);
  }
  // EAGAIN means only that nothing is waiting, so the link stays open.
  if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) close();  // closed or failed
  return 0;
}

bool TcpClient::write(const std::string& text) {
  size_t done = 0;
  while (fd_ >= 0 && done < text.size()) {
    ssize_t n = ::send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd_, POLLOUT, 0};
      int ready;
      do {
        ready = ::poll(&p, 1, kWriteWaitMs);
      } while (ready < 0 && errno == EINTR);
      // A bare POLLHUP goes back to send, which reports the actual error; a timeout falls through
      // to the close.
      if (ready > 0 && !(p.revents & (POLLERR | POLLNVAL))) continue;
    }
    close();  // a part of a line may have gone out: the link cannot be trusted any more
  }
  // Empty text succeeds even when unconnected, as nothing had to be sent.
  return fd_ >= 0 || text.empty();
}

void TcpClient::close() {
  if (fd_ >= 0) ::close(fd_);
  // Resetting to -1 lets close run again, as the destructor does, without closing a descriptor
  // number reused elsewhere.
  fd_ = -1;
}

}  // namespace bridge
