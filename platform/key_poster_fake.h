#pragma once
#include <string>
#include <vector>

#include "platform/key_poster.h"

namespace platform {

// Records every posted event in order: "down 38", "up 38", "press 00", "mouse down", "mouse up"
// (key codes as two lower-case hexadecimal digits).
class FakeKeyPoster : public KeyPoster {
 public:
  void post_key(int32_t mac_code, bool down) override;
  void press_key(int32_t mac_code) override;
  void post_mouse_button(bool down) override;

  const std::vector<std::string>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<std::string> events_;
};

}  // namespace platform
