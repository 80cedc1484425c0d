/*
 * Wraps one IPv4 descriptor, with -1 in m_sock meaning none is open. Create or CreateUDP must come
 * before connecting, and connecting before Send. Stream and datagram sockets share Open and
 * ConnectTo, differing only in the type passed to socket().
 */
#include "dmshutdown/socket.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

Socket::Socket() : m_sock(-1), m_addr{} {}

Socket::~Socket() {
  Close();
}

bool Socket::Create() {
  return Open(SOCK_STREAM);
}

bool Socket::CreateUDP() {
  return Open(SOCK_DGRAM);
}

bool Socket::Open(int type) {
  // Reusing the object drops the earlier descriptor first, which would otherwise leak.
  Close();
  m_sock = socket(AF_INET, type, 0);
  if (m_sock == -1) return false;
  int one = 1;
  return setsockopt(m_sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

bool Socket::Connect(const std::string& host, int port) {
  return ConnectTo(host, port);
}

bool Socket::ConnectUDP(const std::string& host, int port) {
  return ConnectTo(host, port);
}

bool Socket::ConnectTo(const std::string& host, int port) {
  if (m_sock == -1) return false;
  if (port < 0 || port > 65535) return false;
  m_addr.sin_family = AF_INET;
  m_addr.sin_port = htons(static_cast<uint16_t>(port));
  in_addr parsed{};
  if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) m_addr.sin_addr = parsed;
  return connect(m_sock, reinterpret_cast<const sockaddr*>(&m_addr), sizeof m_addr) == 0;
}

bool Socket::Send(const std::string& data) {
  if (m_sock == -1) return false;
  return send(m_sock, data.data(), data.size(), MSG_NOSIGNAL) != -1;
}

void Socket::Close() {
  if (m_sock != -1) close(m_sock);
  // Makes a repeated Close do nothing, as when the destructor runs after an explicit Close.
  m_sock = -1;
}
