#pragma once
#include <cstdint>

// Posting keyboard and mouse events to the application in front. Keys are named by Mac virtual key
// code everywhere in the suite; only an implementation translates them.
namespace platform {

// Mac virtual key codes of the modifier keys (left-hand positions).
inline constexpr int32_t kMacCommand = 0x37;
inline constexpr int32_t kMacShift = 0x38;
inline constexpr int32_t kMacCapsLock = 0x39;
inline constexpr int32_t kMacOption = 0x3A;
inline constexpr int32_t kMacControl = 0x3B;

class KeyPoster {
 public:
  virtual ~KeyPoster() = default;
  // A key-down or a key-up alone. A modifier posted down stays held for every later event until
  // its key-up is posted.
  virtual void post_key(int32_t mac_code, bool down) = 0;
  // A key-down followed by its key-up.
  virtual void press_key(int32_t mac_code) = 0;
  // A left-button down or up at the pointer's present position.
  virtual void post_mouse_button(bool down) = 0;
};

// One posting, as the keyboard makes them: set `Keycode`, then `Press`, `PressRaw` or
// `MouseClick`. It only holds the code; every event goes to the poster at once.
class KeyPosting {
 public:
  explicit KeyPosting(KeyPoster& poster) : poster_(&poster) {}

  int32_t Keycode = 0;

  void Press() { poster_->press_key(Keycode); }
  void PressRaw(bool down) { poster_->post_key(Keycode, down); }
  void MouseClick(bool down) { poster_->post_mouse_button(down); }

 private:
  KeyPoster* poster_;
};

}  // namespace platform
