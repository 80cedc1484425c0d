#pragma once
#include <sys/types.h>
#include <sys/un.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The local form of the add-in's script commands. A frame is a 4-byte big-endian length of the
// rest, then fields, each a 4-byte big-endian length and its UTF-8 bytes: the command name, then
// key and value pairs. The reply is a frame with no fields.
namespace bridge {

inline constexpr uint32_t kMaxFrameBody = 1u << 20;  // longer frames are refused
inline constexpr const char* kCommandSocketName = "tvxcomm.sock";

std::string encode_frame(const std::vector<std::string>& fields);
// The fields of a frame's body (what follows its length); none when they do not fill it exactly.
std::optional<std::vector<std::string>> decode_fields(std::string_view body);
uint32_t read_be32(const char* p);

struct CommandFrame {
  std::string name;
  std::vector<std::pair<std::string, std::string>> arguments;
};
// A name and whole key/value pairs; none otherwise.
std::optional<CommandFrame> command_from_fields(const std::vector<std::string>& fields);

// Where the socket lies: in $XDG_RUNTIME_DIR, or else in /tmp/tvxcomm-<uid>/, a folder of our own.
struct CommandSocketPlace {
  std::string folder;
  std::string path;
  bool privateFolder = false;  // the /tmp folder, which must be made and checked
};
CommandSocketPlace command_socket_place(const std::function<const char*(const char*)>& env,
                                        uid_t uid);

// Checks that the folder is a real folder (not a link) of `uid` that nobody else can enter. False,
// with the reason, when it is not.
bool check_private_folder(const std::string& folder, uid_t uid, std::string& reason);
// The same, after making the folder (0700) if it is missing.
bool ensure_private_folder(const std::string& folder, uid_t uid, std::string& reason);

// True when the process at the other end of a connected local socket runs as `uid`.
bool peer_is_user(int fd, uid_t uid);

// The address of a local socket at `path`; false when the path is too long for one.
bool socket_address(const std::string& path, sockaddr_un& address);

}  // namespace bridge
