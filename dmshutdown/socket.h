#pragma once
#include <netinet/in.h>

#include <string>

// One BSD socket, only as far as dmshutdown uses it. Failures are plain false results.
class Socket {
 public:
  Socket();
  ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // Opens an IPv4 stream (Create) or datagram (CreateUDP) socket with SO_REUSEADDR set.
  bool Create();
  bool CreateUDP();

  // Connects to host (an IPv4 dotted address; any other text leaves m_addr's address as it was)
  // and port. A port outside 0-65535 is refused rather than cut down to 16 bits, where it would
  // reach some other port.
  bool Connect(const std::string& host, int port);
  // The same on a datagram socket: fixes where its datagrams go.
  bool ConnectUDP(const std::string& host, int port);

  // Sends all of data with one call; true unless the call fails. A peer that has gone gives
  // false, never SIGPIPE.
  bool Send(const std::string& data);

  void Close();

  int m_sock;
  sockaddr_in m_addr;

 private:
  bool Open(int type);
  bool ConnectTo(const std::string& host, int port);
};
