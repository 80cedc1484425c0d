/*
 * Turns each posting into one text entry, appended in call order; a press stays a single entry,
 * not a down and an up.
 */
#include "platform/key_poster_fake.h"

#include "platform/text.h"

namespace platform {

void FakeKeyPoster::post_key(int32_t mac_code, bool down) {
  events_.push_back((down ? "down " : "up ") + key_code_hex(mac_code));
}

void FakeKeyPoster::press_key(int32_t mac_code) {
  events_.push_back("press " + key_code_hex(mac_code));
}

void FakeKeyPoster::post_mouse_button(bool down) {
  events_.push_back(down ? "mouse down" : "mouse up");
}

}  // namespace platform
