#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui/event_loop.h"

namespace bridge {

// The local socket the add-in's script commands arrive on. It accepts only peers of this user
// (from the socket's peer credentials), reads whole frames, hands each command to the handler on
// the loop and answers with the handler's result. A malformed or too long frame ends its connection
// with nothing more handled, and so does a frame not complete within kFrameTimeoutMs of the loop's
// clock from the connection's start or its last progress (a command answered, answers taken by its
// socket): a stalled client must not keep one of the few connections for ever. Answers wait in the
// connection's queue until its socket takes them, so a client that does not read holds up nobody;
// nothing more of that client's is read while any wait, nor handled while kMaxQueuedBytes do. A
// connection that is ending (the client shut its sending side, or sent a bad frame) is closed once
// the answers it is owed are sent.
class CommandServer {
 public:
  // The command's name and its key/value pairs; answers the reply's fields.
  using Handler = std::function<std::vector<std::string>(
      const std::string& name, const std::vector<std::pair<std::string, std::string>>& arguments)>;

  CommandServer(gui::EventLoop& loop, Handler handler, uid_t allowedUid);
  ~CommandServer();
  CommandServer(const CommandServer&) = delete;
  CommandServer& operator=(const CommandServer&) = delete;

  // Listens at `path` (0600). A socket left there by an agent that has gone is replaced; anything
  // else there, or an agent still answering, makes this fail with the reason.
  bool listen(const std::string& path, std::string& reason);
  void close();

  size_t connections() const { return peers_.size(); }
  static constexpr size_t kMaxConnections = 16;
  static constexpr gui::Millis kFrameTimeoutMs = 5000;
  // A time-out checked this late means the loop was held up elsewhere (a command connecting to
  // Votarium), not that the client stalled.
  static constexpr gui::Millis kLoopHeldUpMs = 1000;
  // Answers waiting for one client's socket: its commands read meanwhile are handled up to this
  // much, so what a connection holds stays bounded whatever its client sends.
  static constexpr size_t kMaxQueuedBytes = 64 * 1024;
  // The socket gives room back only a whole send at a time: small sends let a client that reads
  // slowly make room, and so show that it reads, often.
  static constexpr size_t kSendPiece = 4096;

 private:
  struct Peer {
    gui::EventLoop::WatchId readable = 0;  // while nothing waits to be sent
    gui::EventLoop::WatchId writable = 0;  // while answers wait for room in the socket
    gui::Clock::CallId deadline = 0;
    std::string input;  // bytes read; those before `handled` were frames already handled
    size_t handled = 0;
    std::string outbox;  // answers; those before `sent` the socket has taken
    size_t sent = 0;
    bool ending = false;  // nothing more is read; closed once what was read is answered and sent
  };
  void accept_peers();
  // Reads (while no answers wait), handles and sends what the socket takes.
  void serve(int fd);
  void read_more(Peer& peer, int fd);
  // Handles whole frames while few answers wait; false when the connection was dropped.
  bool handle_frames(int fd, bool& progress);
  // Sends what the socket takes; false when the connection was dropped.
  bool flush(int fd, bool& progress);
  void drop(int fd);
  void start_frame_clock(int fd);
  void frame_overdue(int fd, gui::Millis due);

  gui::EventLoop& loop_;
  Handler handler_;
  uid_t allowedUid_;
  int fd_ = -1;
  gui::EventLoop::WatchId watch_ = 0;
  std::string path_;
  ino_t inode_ = 0;
  std::map<int, Peer> peers_;
};

}  // namespace bridge
