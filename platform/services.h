#pragma once
#include "platform/front_process.h"
#include "platform/key_poster.h"
#include "platform/keyboard_layout.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "platform/window_transparency.h"

namespace platform {

// Every platform service the keyboard reaches, by reference. main() chooses the implementations
// and keeps them alive for the program's life; tests pass the fakes (FakeServices).
struct Services {
  KeyPoster& key_poster;
  KeyboardLayout& keyboard_layout;
  Speech& speech;
  SoundOutput& sound;
  WindowTransparency& transparency;
  FrontProcess& front_process;
};

}  // namespace platform
