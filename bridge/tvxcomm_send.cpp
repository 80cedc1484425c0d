// tvxcomm-send NAME [KEY VALUE]...: gives the running agent one of the add-in's script commands
// and waits until it has been handled.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/command_frame.h"

namespace {

int fail(const std::string& what) {
  std::fprintf(stderr, "tvxcomm-send: %s\n", what.c_str());
  return 1;
}

bool send_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool read_exact(int fd, char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: tvxcomm-send NAME [KEY VALUE]...\n");
    return 2;
  }
  std::vector<std::string> fields(argv + 1, argv + argc);
  std::string frame = bridge::encode_frame(fields);
  if (frame.size() - 4 > bridge::kMaxFrameBody) return fail("the command is longer than 1 MiB");

  const uid_t uid = geteuid();
  auto place = bridge::command_socket_place([](const char* n) { return std::getenv(n); }, uid);
  std::string reason;
  // Anyone may make the folder in /tmp before the agent does: only one of ours, closed to others,
  // is trusted, and only an agent of ours at the other end is given the command.
  if (place.privateFolder && !bridge::check_private_folder(place.folder, uid, reason)) {
    return fail(reason);
  }
  sockaddr_un addr;
  if (!bridge::socket_address(place.path, addr)) return fail(place.path + ": path too long");

  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    return fail("no agent answers at " + place.path + ": " + std::strerror(errno));
  }
  if (!bridge::peer_is_user(fd, uid)) {
    return fail("what answers at " + place.path + " runs as another user");
  }
  if (!send_all(fd, frame)) return fail("the agent closed the connection");
  // A command may keep the agent busy for minutes (connecting to Votarium): wait as long as it
  // takes.
  char header[4];
  if (!read_exact(fd, header, sizeof header)) return fail("the agent refused the command");
  uint32_t length = bridge::read_be32(header);
  if (length > bridge::kMaxFrameBody) return fail("the agent's answer is longer than 1 MiB");
  std::string body(length, '\0');
  if (!read_exact(fd, body.data(), body.size())) return fail("the agent's answer was cut short");
  ::close(fd);
  return 0;
}
