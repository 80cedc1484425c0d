#include "bridge/command_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bridge/command_frame.h"

namespace bridge {
CommandServer::CommandServer(gui::EventLoop& loop, Handler handler, uid_t allowedUid)
    : loop_(loop), handler_(std::move(handler)), allowedUid_(allowedUid) {}

CommandServer::~CommandServer() {
  close();
}

bool CommandServer::listen(const std::string& path, std::string& reason) {
  close();
  sockaddr_un addr;
  if (!socket_address(path, addr)) {
    reason = path + ": the path is too long for a socket";
    return false;
  }
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) {
      reason = path + " is in the way (not a socket)";
      return false;
    }
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    bool answered =
        probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    if (probe >= 0) ::close(probe);
    if (answered) {
      reason = "another agent answers at " + path;
      return false;
    }
    ::unlink(path.c_str());  // left by an agent that has gone
  }

  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The socket is never open to others, not even between bind and chmod.
  mode_t old = ::umask(0177);
  int bound = ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int err = errno;
  ::umask(old);
  if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd_, 8) != 0 ||
      ::stat(path.c_str(), &st) != 0) {
    if (bound == 0) err = errno;
    reason = path + ": " + std::strerror(err);
    if (bound == 0) ::unlink(path.c_str());
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  path_ = path;
  inode_ = st.st_ino;
  watch_ = loop_.watch(fd_, [this] { accept_peers(); });
  return true;
}

void CommandServer::close() {
  while (!peers_.empty()) drop(peers_.begin()->first);
  if (fd_ < 0) return;
  loop_.unwatch(watch_);
  ::close(fd_);
  fd_ = -1;
  // Remove the socket only if it is still the one this server made.
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && st.st_ino == inode_ && S_ISSOCK(st.st_mode)) {
    ::unlink(path_.c_str());
  }
}

void CommandServer::accept_peers() {
  for (;;) {
    int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (!peer_is_user(fd, allowedUid_) || peers_.size() >= kMaxConnections) {
      ::close(fd);
      continue;
    }
    auto watch = loop_.watch(fd, [this, fd] { serve(fd); });
    peers_[fd] = Peer{watch, {}, 0, {}, 0};
    start_frame_clock(fd);
  }
}

void CommandServer::start_frame_clock(int fd) {
  Peer& peer = peers_.at(fd);
  gui::Clock& clock = loop_.clock();
  clock.cancel(peer.deadline);
  gui::Millis due = clock.now() + kFrameTimeoutMs;
  peer.deadline = clock.call_at(due, [this, fd, due] { frame_overdue(fd, due); });
}

void CommandServer::frame_overdue(int fd, gui::Millis due) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return;
  it->second.deadline = 0;
  // What arrived in time while the loop was busy is still served; a frame answered there starts
  // the clock afresh.
  serve(fd);
  it = peers_.find(fd);
  if (it == peers_.end() || it->second.deadline != 0) return;
  if (loop_.clock().now() - due >= kLoopHeldUpMs) {
    start_frame_clock(fd);
  } else {
    drop(fd);
  }
}

void CommandServer::serve(int fd) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return;
  std::string& buffer = it->second.buffer;

  bool ended = false;
  char chunk[65536];
  // Never hold more than one whole frame of the largest size.
  while (buffer.size() < 4 + size_t{kMaxFrameBody}) {
    size_t room = std::min(sizeof chunk, 4 + size_t{kMaxFrameBody} - buffer.size());
    ssize_t n = ::recv(fd, chunk, room, 0);
    if (n > 0) {
      buffer.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    break;
  }

  while (buffer.size() >= 4) {
    uint32_t len = read_be32(buffer.data());
    if (len > kMaxFrameBody) return drop(fd);
    if (buffer.size() - 4 < len) break;
    auto fields = decode_fields(std::string_view(buffer).substr(4, len));
    auto command = fields ? command_from_fields(*fields) : std::nullopt;
    if (!command) return drop(fd);
    buffer.erase(0, 4 + size_t{len});
    auto reply = handler_(command->name, command->arguments);
    // The handler may have run long; `buffer` still belongs to this live peer.
    if (!answer(fd, encode_frame(reply))) return;
    start_frame_clock(fd);
  }
  if (ended) drop(fd);
}

bool CommandServer::answer(int fd, const std::string& bytes) {
  Peer& peer = peers_.at(fd);
  if (peer.outbox.size() + bytes.size() > kMaxQueuedBytes) {
    drop(fd);
    return false;
  }
  peer.outbox += bytes;
  return flush(fd);
}

bool CommandServer::flush(int fd) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return false;
  Peer& peer = it->second;
  while (!peer.outbox.empty()) {
    ssize_t n = ::send(fd, peer.outbox.data(), peer.outbox.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      peer.outbox.erase(0, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The rest goes when the socket takes more.
      if (peer.writable == 0) peer.writable = loop_.watch_writable(fd, [this, fd] { flush(fd); });
      return true;
    } else {
      drop(fd);
      return false;
    }
  }
  if (peer.writable != 0) {
    loop_.unwatch(peer.writable);
    peer.writable = 0;
  }
  return true;
}

void CommandServer::drop(int fd) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return;
  loop_.unwatch(it->second.watch);
  if (it->second.writable != 0) loop_.unwatch(it->second.writable);
  loop_.clock().cancel(it->second.deadline);
  ::close(fd);
  peers_.erase(it);
}

}  // namespace bridge
