#pragma once
#include <cstdint>
#include <string>

namespace testing_support {

// A TCP or UDP socket bound to 127.0.0.1 on a port the kernel chose, for tests that need a real
// peer. Every wait is bounded by a timeout so a broken test fails instead of hanging.
class LoopbackListener {
 public:
  enum class Kind { Tcp, Udp };
  explicit LoopbackListener(Kind kind, uint16_t port = 0);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  bool ok() const { return fd_ >= 0; }
  uint16_t port() const { return port_; }
  int fd() const { return fd_; }

  // TCP: accepts one connection within timeout_ms; -1 when none came. The caller owns the fd.
  int accept(int timeout_ms = 2000);
  // TCP: accepts one connection and reads until the peer closes. UDP: reads one datagram.
  // nullopt-like "" with received=false when nothing came within timeout_ms.
  bool receive(std::string& out, int timeout_ms = 2000);
  // Connections or datagrams waiting right now (non-blocking count, drains them).
  int drain_count();
  void close();

 private:
  Kind kind_;
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A port on 127.0.0.1 that nothing listens on at the moment of the call.
uint16_t unused_port();

}  // namespace testing_support
