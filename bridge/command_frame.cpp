/*
 * Packs and unpacks length-prefixed command frames, and settles where the command socket lies and
 * who may use it. A received body goes through decode_fields, then command_from_fields, each
 * answering nothing on malformed input. command_socket_place only computes names; when it sets
 * privateFolder, ensure_private_folder makes and checks the folder.
 */
#include "bridge/command_frame.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace bridge {
namespace {

void append_be32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

}  // namespace

uint32_t read_be32(const char* p) {
  auto b = reinterpret_cast<const unsigned char*>(p);
  return (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | uint32_t{b[3]};
}

// One field "a" gives a body of 4 + 1 bytes, so the frame is 00 00 00 05 00 00 00 01 61; no fields
// give four zero bytes.
std::string encode_frame(const std::vector<std::string>& fields) {
  std::string body;
  for (const auto& f : fields) {
    append_be32(body, static_cast<uint32_t>(f.size()));
    body += f;
  }
  std::string frame;
  append_be32(frame, static_cast<uint32_t>(body.size()));
  return frame + body;
}

std::optional<std::vector<std::string>> decode_fields(std::string_view body) {
  std::vector<std::string> fields;
  size_t pos = 0;
  while (pos < body.size()) {
    if (body.size() - pos < 4) return std::nullopt;
    uint32_t len = read_be32(body.data() + pos);
    pos += 4;
    // Compared with what remains, not as pos + len, so a huge length cannot wrap around.
    if (len > body.size() - pos) return std::nullopt;
    fields.emplace_back(body.substr(pos, len));
    pos += len;
  }
  return fields;
}

std::optional<CommandFrame> command_from_fields(const std::vector<std::string>& fields) {
  // A name plus whole pairs is always an odd count: 3 fields make one pair, 2 leave a key without
  // its value.
  if (fields.empty() || fields.size() % 2 == 0) return std::nullopt;
  CommandFrame c;
  c.name = fields[0];
  for (size_t i = 1; i + 1 < fields.size(); i += 2)
    c.arguments.emplace_back(fields[i], fields[i + 1]);
  return c;
}

CommandSocketPlace command_socket_place(const std::function<const char*(const char*)>& env,
                                        uid_t uid) {
  CommandSocketPlace place;
  const char* runtime = env("XDG_RUNTIME_DIR");
  // Unset, empty and relative values all fall back to /tmp.
  if (runtime && runtime[0] == '/') {
    place.folder = runtime;
  } else {
    place.folder = "/tmp/tvxcomm-" + std::to_string(uid);
    place.privateFolder = true;
  }
  place.path = place.folder + "/" + kCommandSocketName;
  return place;
}

bool ensure_private_folder(const std::string& folder, uid_t uid, std::string& reason) {
  // An existing entry of any kind passes here; check_private_folder then judges it.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    reason = folder + ": " + std::strerror(errno);
    return false;
  }
  return check_private_folder(folder, uid, reason);
}

bool check_private_folder(const std::string& folder, uid_t uid, std::string& reason) {
  struct stat st {};
  // lstat does not follow a link, so a link to a folder fails the S_ISDIR test.
  if (::lstat(folder.c_str(), &st) != 0) {
    reason = folder + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    reason = folder + " is not a folder";
  } else if (st.st_uid != uid) {
    reason = folder + " belongs to another user";
  } else if ((st.st_mode & 077) != 0) {
    reason = folder + " is open to other users";
  } else {
    return true;
  }
  return false;
}

bool peer_is_user(int fd, uid_t uid) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == uid;
}

bool socket_address(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // Equality is refused too, as the terminating zero needs the last byte.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace bridge
