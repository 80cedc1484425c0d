/*
 * Runs a small X client on its own connection: the constructor shows a window, puts the pointer in
 * it and gives it the focus. drain() then turns the key and button events that arrive into text in
 * events_. The take functions differ in how long they wait before they hand that list over, which
 * leaves it empty for the next call. typed() goes the other way, parsing such a text and looking
 * up its keysym in the server's keymap.
 */
#include "platform/tests/key_receiver.h"

#include <poll.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace platform::test_support {
namespace {

// The modifiers of an event's state, by bit.
constexpr const char* kNames[] = {"shift", "lock", "control", "mod1",
                                  "mod2",  "mod3", "mod4",    "mod5"};

// Bit 0 is "shift" and bit 7 "mod5", so state 0x81 appends " shift mod5". Higher bits, such as
// those for held pointer buttons, are left out.
std::string with_state(std::string text, uint16_t state) {
  for (int i = 0; i < 8; ++i)
    if (state & (1u << i)) text += std::string(" ") + kNames[i];
  return text;
}

}  // namespace

KeyReceiver::KeyReceiver(const std::string& display) {
  connection_ = xcb_connect(display.c_str(), nullptr);
  // Returning here leaves ok_ false and window_ 0; the destructor still disconnects, which xcb
  // requires even for a failed connection.
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  const xcb_window_t window = xcb_generate_id(connection_);
  const uint32_t mask = XCB_CW_EVENT_MASK;
  const uint32_t values[] = {XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                             XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                             XCB_EVENT_MASK_EXPOSURE};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 200, 200, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, mask, values);
  // The server's keymap is read through XKB (typed()).
  xkb_x11_setup_xkb_extension(connection_, XKB_X11_MIN_MAJOR_XKB_VERSION,
                              XKB_X11_MIN_MINOR_XKB_VERSION, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS,
                              nullptr, nullptr, nullptr, nullptr);
  xcb_map_window(connection_, window);
  // xcb only queues requests, and waiting for an event does not send them: without the flush the
  // loop below could wait forever.
  xcb_flush(connection_);
  // Focus can be given only to a viewable window: wait until it is shown.
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
    // The mask drops the top bit, which marks events sent by another client.
    const bool exposed = (event->response_type & 0x7f) == XCB_EXPOSE;
    std::free(event);
    if (exposed) break;
  }
  window_ = window;
  // Button events go to the window under the pointer, so it is moved to the middle of the 200 by
  // 200 window.
  xcb_warp_pointer(connection_, XCB_NONE, window, 0, 0, 0, 0, 100, 100);
  focus();
  // A connection that breaks during setup ends the loop above with a null event, and is caught
  // here.
  ok_ = !xcb_connection_has_error(connection_);
}

void KeyReceiver::focus() {
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
  // The reply itself is not used: waiting for it ensures that the server has handled the focus
  // change before this returns.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

uint32_t KeyReceiver::focused_window() {
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
  const uint32_t focused = reply ? reply->focus : 0;
  std::free(reply);
  return focused;
}

KeyReceiver::~KeyReceiver() {
  if (connection_) xcb_disconnect(connection_);
}

// With `block` it first waits up to 100 ms for input, short enough for wait() to keep checking its
// deadline. It then reads everything available without waiting further.
void KeyReceiver::drain(bool block) {
  if (block) {
    pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&p, 1, 100);
  }
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    switch (event->response_type & 0x7f) {
      case XCB_KEY_PRESS:
      case XCB_KEY_RELEASE: {
        // Press and release events share one layout in xcb, so one cast serves both.
        auto* e = reinterpret_cast<xcb_key_press_event_t*>(event);
        const bool down = (event->response_type & 0x7f) == XCB_KEY_PRESS;
        events_.push_back(
            with_state((down ? "down " : "up ") + std::to_string(e->detail), e->state));
        break;
      }
      case XCB_BUTTON_PRESS:
      case XCB_BUTTON_RELEASE: {
        auto* e = reinterpret_cast<xcb_button_press_event_t*>(event);
        const bool down = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
        events_.push_back((down ? "button down " : "button up ") + std::to_string(e->detail));
        break;
      }
      default:
        break;
    }
    std::free(event);
  }
}

void KeyReceiver::wait(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // poll() watches the socket, not events xcb has already read into its queue, so those are
  // collected before any blocking drain.
  drain(false);
  while (!done() && std::chrono::steady_clock::now() < deadline) drain(true);
}

std::vector<std::string> KeyReceiver::take(size_t count) {
  // The result can hold more than `count` events if several came together, or fewer after the
  // timeout.
  wait([&] { return events_.size() >= count; });
  return std::move(events_);
}

std::vector<std::string> KeyReceiver::take_through(const std::string& last) {
  wait([&] {
    // A prefix match, so "up 36" also finds "up 36 mod2"; but "up 3" would find "up 36" as well.
    return std::any_of(events_.begin(), events_.end(),
                       [&](const std::string& e) { return e.rfind(last, 0) == 0; });
  });
  return std::move(events_);
}

std::vector<std::string> KeyReceiver::take_all() {
  // The server sends this client's earlier events ahead of the reply, so once the reply is here
  // the non-blocking drain finds them all.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  drain(false);
  return std::move(events_);
}

std::string KeyReceiver::keysym_name(int keycode) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  // Outside this range the server would refuse the request, and the cast below would wrap: 300
  // would become 44.
  if (keycode < setup->min_keycode || keycode > setup->max_keycode) return "";
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, static_cast<uint8_t>(keycode), 1),
      nullptr);
  if (!reply) return "";
  std::string name;
  if (reply->keysyms_per_keycode > 0) {
    // The first entry is the keysym without modifiers; 0 means that there is none.
    const xcb_keysym_t sym = xcb_get_keyboard_mapping_keysyms(reply)[0];
    char text[64] = "";
    if (sym != 0 && xkb_keysym_get_name(sym, text, sizeof text) > 0) name = text;
  }
  std::free(reply);
  return name;
}

}  // namespace platform::test_support

namespace platform::test_support {

std::string KeyReceiver::typed(const std::string& event) {
  std::istringstream words(event);
  std::string kind, name;
  int keycode = 0;
  // "down 87 mod2" gives keycode 87 and, below, mask 1 << 4 = 16. A button event such as "button
  // down 1" has no number as its second word and gives "".
  if (!(words >> kind >> keycode)) return "";
  uint32_t mods = 0;
  while (words >> name) {
    for (uint32_t i = 0; i < 8; ++i)
      if (name == kNames[i]) mods |= 1u << i;
  }
  xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  // The keymap is fetched anew on each call, so the answer follows the server's keymap as it is
  // now, not as it was when the event was recorded.
  const int32_t device = xkb_x11_get_core_keyboard_device_id(connection_);
  xkb_keymap* keymap = device < 0 ? nullptr
                                  : xkb_x11_keymap_new_from_device(context, connection_, device,
                                                                   XKB_KEYMAP_COMPILE_NO_FLAGS);
  std::string typed_name;
  if (keymap) {
    // The event's state holds the real modifiers, which are xkbcommon's first eight.
    xkb_state* state = xkb_state_new(keymap);
    // All modifiers are passed as held, locked ones too: the lookup uses the combined set, so Num
    // Lock works the same either way. The layout stays the first one, since recorded events carry
    // no layout.
    xkb_state_update_mask(state, mods, 0, 0, 0, 0, 0);
    const xkb_keysym_t sym = xkb_state_key_get_one_sym(state, static_cast<xkb_keycode_t>(keycode));
    char text[64] = "";
    if (sym != XKB_KEY_NoSymbol && xkb_keysym_get_name(sym, text, sizeof text) > 0)
      typed_name = text;
    xkb_state_unref(state);
    xkb_keymap_unref(keymap);
  }
  xkb_context_unref(context);
  return typed_name;
}

}  // namespace platform::test_support
