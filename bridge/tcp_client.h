#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace bridge {

// The agent's TCP client to Votarium. A peer that closes, a reset or a failed write all leave the
// client not connected (and closed), so the agent's dead-link handling can see it; no write ever
// raises SIGPIPE.
class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient() { close(); }
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Resolves `host` (IPv4) and connects, blocking until done. False when it failed; the client then
  // stays unconnected.
  bool connect(const std::string& host, uint16_t port);
  void set_nonblocking();
  // Appends at most `max` bytes that are waiting to `buffer`; answers how many. 0 when nothing
  // waits, and also when the peer has closed (the client is then no longer connected).
  size_t read_available(std::string& buffer, size_t max);
  // Sends every byte of `text` (an empty text sends nothing). When the peer does not take them all
  // within kWriteWaitMs, or the connection fails, the client is closed and this answers false.
  bool write(const std::string& text);
  bool connected() const { return fd_ >= 0; }
  void close();

  static constexpr int kWriteWaitMs = 10'000;

 private:
  int fd_ = -1;
};

}  // namespace bridge
