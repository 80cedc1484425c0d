#include "bridge/command_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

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
    peers_[fd].readable = loop_.watch(fd, [this, fd] { serve(fd); });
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
  // What arrived in time while the loop was busy is still served, and answers the client has made
  // room for are sent (the socket says so only once most of its room is free); either starts the
  // clock afresh.
  serve(fd);
  it = peers_.find(fd);
  if (it == peers_.end() || it->second.deadline != 0) return;
  if (loop_.clock().now() - due >= kLoopHeldUpMs) {
    start_frame_clock(fd);
  } else {
    drop(fd);
  }
}

namespace {

// Whether the unhandled bytes begin with a whole frame, or with a length no frame may have.
bool frame_waits(std::string_view rest) {
  if (rest.size() < 4) return false;
  uint32_t len = read_be32(rest.data());
  return len > kMaxFrameBody || rest.size() - 4 >= len;
}

}  // namespace

void CommandServer::serve(int fd) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return;
  if (it->second.outbox.empty() && !it->second.ending) read_more(it->second, fd);

  bool progress = false;
  for (;;) {
    if (!handle_frames(fd, progress) || !flush(fd, progress)) return;
    const Peer& peer = peers_.at(fd);
    if (peer.outbox.size() - peer.sent >= kMaxQueuedBytes ||
        !frame_waits(std::string_view(peer.input).substr(peer.handled)))
      break;
  }
  if (progress) start_frame_clock(fd);

  // Readable only while nothing waits to be sent, writable only while something does: a watch
  // kept on a socket that stays ready would wake the loop for ever.
  Peer& peer = peers_.at(fd);
  if (peer.outbox.empty()) {
    if (peer.writable != 0) loop_.unwatch(std::exchange(peer.writable, 0));
    if (peer.ending) return drop(fd);
    if (peer.readable == 0) peer.readable = loop_.watch(fd, [this, fd] { serve(fd); });
  } else {
    if (peer.readable != 0) loop_.unwatch(std::exchange(peer.readable, 0));
    if (peer.writable == 0) peer.writable = loop_.watch_writable(fd, [this, fd] { serve(fd); });
  }
}

void CommandServer::read_more(Peer& peer, int fd) {
  // Handled frames leave the buffer here, once per read, never one by one from its front.
  peer.input.erase(0, peer.handled);
  peer.handled = 0;
  char chunk[65536];
  // Never hold more than one whole frame of the largest size.
  while (peer.input.size() < 4 + size_t{kMaxFrameBody}) {
    size_t room = std::min(sizeof chunk, 4 + size_t{kMaxFrameBody} - peer.input.size());
    ssize_t n = ::recv(fd, chunk, room, 0);
    if (n > 0) {
      peer.input.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    peer.ending = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    return;
  }
}

bool CommandServer::handle_frames(int fd, bool& progress) {
  for (;;) {
    auto it = peers_.find(fd);
    // The handler may have run long, and the loop with it.
    if (it == peers_.end()) return false;
    Peer& peer = it->second;
    if (peer.outbox.size() - peer.sent >= kMaxQueuedBytes) return true;
    std::string_view rest = std::string_view(peer.input).substr(peer.handled);
    if (!frame_waits(rest)) return true;
    uint32_t len = read_be32(rest.data());
    auto fields = len <= kMaxFrameBody ? decode_fields(rest.substr(4, len)) : std::nullopt;
    auto command = fields ? command_from_fields(*fields) : std::nullopt;
    if (!command) {
      // Nothing after a bad frame is handled; what came before it is still answered.
      peer.ending = true;
      peer.input.clear();
      peer.handled = 0;
      return true;
    }
    peer.handled += 4 + size_t{len};
    progress = true;
    std::string reply = encode_frame(handler_(command->name, command->arguments));
    it = peers_.find(fd);
    if (it == peers_.end()) return false;
    it->second.outbox += reply;
  }
}

bool CommandServer::flush(int fd, bool& progress) {
  Peer& peer = peers_.at(fd);
  while (peer.sent < peer.outbox.size()) {
    size_t piece = std::min(kSendPiece, peer.outbox.size() - peer.sent);
    ssize_t n = ::send(fd, peer.outbox.data() + peer.sent, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      peer.sent += static_cast<size_t>(n);
      progress = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) break;  // the rest goes when it has room
    drop(fd);
    return false;
  }
  // Sent answers leave the queue when they are at least half of it, so each byte moves at most
  // once more.
  if (peer.sent == peer.outbox.size()) {
    peer.outbox.clear();
    peer.sent = 0;
  } else if (peer.sent >= peer.outbox.size() / 2) {
    peer.outbox.erase(0, peer.sent);
    peer.sent = 0;
  }
  return true;
}

void CommandServer::drop(int fd) {
  auto it = peers_.find(fd);
  if (it == peers_.end()) return;
  if (it->second.readable != 0) loop_.unwatch(it->second.readable);
  if (it->second.writable != 0) loop_.unwatch(it->second.writable);
  loop_.clock().cancel(it->second.deadline);
  ::close(fd);
  peers_.erase(it);
}

}  // namespace bridge
