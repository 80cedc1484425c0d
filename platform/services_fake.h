#pragma once
#include "platform/front_process_fake.h"
#include "platform/key_poster_fake.h"
#include "platform/keyboard_layout_fake.h"
#include "platform/services.h"
#include "platform/sound_fake.h"
#include "platform/speech_fake.h"
#include "platform/window_transparency_fake.h"

namespace platform {

// One recording fake of each service, and the Services that point at them.
struct FakeServices {
  FakeKeyPoster key_poster;
  FakeKeyboardLayout keyboard_layout;
  FakeSpeech speech;
  FakeSoundOutput sound;
  FakeWindowTransparency transparency;
  FakeFrontProcess front_process;

  Services services() {
    return {key_poster, keyboard_layout, speech, sound, transparency, front_process};
  }
};

}  // namespace platform
