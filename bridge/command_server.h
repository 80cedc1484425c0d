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
// the loop and answers with the handler's result. A frame too long or malformed ends its
// connection with nothing handled, and so does a frame not complete within kFrameTimeoutMs of the
// loop's clock from the connection's start or its previous answer: a stalled client must not keep
// one of the few connections for ever. Answers wait in the connection's queue until its socket
// takes them, so a client that does not read holds up nobody; one whose queue grows past
// kMaxQueuedBytes is closed.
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
  // Answers are a few bytes each: this many unread means a client that has stopped reading.
  static constexpr size_t kMaxQueuedBytes = 64 * 1024;

 private:
  struct Peer {
    gui::EventLoop::WatchId watch;
    std::string buffer;
    gui::Clock::CallId deadline = 0;
    std::string outbox;                    // answers the socket has not taken yet
    gui::EventLoop::WatchId writable = 0;  // while the outbox holds any
  };
  void accept_peers();
  void serve(int fd);
  // Queues an answer and sends what the socket takes; false when the connection was dropped.
  bool answer(int fd, const std::string& bytes);
  bool flush(int fd);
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
