#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace platform::test_support {

// A small X client with one focused window under the pointer that records the key and button
// events it receives: "down 38", "up 50 shift", "down 38 lock mod5", "button down 1". Modifier
// names are those of the event's state (the state before the event).
class KeyReceiver {
 public:
  explicit KeyReceiver(const std::string& display);
  ~KeyReceiver();
  KeyReceiver(const KeyReceiver&) = delete;
  KeyReceiver& operator=(const KeyReceiver&) = delete;

  bool ok() const { return ok_; }
  // Its window: another application's, for the window manager.
  uint32_t window() const { return window_; }
  // Takes the keyboard focus back (a window of the program under test may have taken it).
  void focus();
  // The window that has the keyboard focus now, and whether it is this client's.
  uint32_t focused_window();
  bool has_focus() { return focused_window() == window_; }
  // Waits for events until `count` have come (or 5 s pass) and hands over all received so far.
  std::vector<std::string> take(size_t count);
  // Waits for events until one beginning with `last` has come (or 5 s pass) and hands over all
  // received so far.
  std::vector<std::string> take_through(const std::string& last);
  // Everything received so far, after a round trip that lets events already sent arrive.
  std::vector<std::string> take_all();
  // The name of the first keysym the server's keymap gives an X keycode ("a", "F5", "KP_Enter");
  // "" for none.
  std::string keysym_name(int keycode);
  // What a recorded key event types: the name of the keysym the server's keymap gives its keycode
  // in the event's state ("down 87 mod2" gives "KP_1"); "" for none.
  std::string typed(const std::string& event);

 private:
  void drain(bool block);
  // Drains until `done` answers true or 5 s pass.
  void wait(const std::function<bool()>& done);

  xcb_connection_t* connection_ = nullptr;
  uint32_t window_ = 0;
  bool ok_ = false;
  std::vector<std::string> events_;
};

// Num Lock of the X server at `display`: whether it is locked, and locking or unlocking it as a
// user's Num Lock key would. num_lock() is false where the keymap has no Num Lock.
bool num_lock(const std::string& display);
void set_num_lock(const std::string& display, bool on);

}  // namespace platform::test_support
