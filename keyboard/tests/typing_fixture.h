#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/sound.h"
#include "keyboard/tests/keyboard_fixture.h"
#include "platform/front_process_fake.h"
#include "platform/key_poster.h"
#include "platform/speech.h"

namespace keyboard::tests {

// One log, in order, of what typing asks of the platform: posted events ("press 00", "down 38",
// "up 38", "mouse down"), clicks ("click 50", the volume), re-captionings with the mask they see
// ("captions 512") and speech ("say a", "say a failed"; the speech fakes decide).
class Journal : public platform::KeyPoster, public gui::SoundOutput, public platform::Speech {
 public:
  Journal(platform::Speech& inner, KeyboardWindow& w) : inner_(inner), w_(w) {}

  void post_key(int32_t code, bool down) override;
  void press_key(int32_t code) override;
  void post_mouse_button(bool down) override;
  bool Play(const std::string& path, int volume) override;
  std::optional<platform::Voice> default_voice() override { return inner_.default_voice(); }
  std::unique_ptr<platform::SpeechChannel> new_channel(const platform::Voice& voice) override;
  void Recaptioned();

  std::vector<std::string> log;
  void clear() { log.clear(); }

 private:
  platform::Speech& inner_;
  KeyboardWindow& w_;
};

// The keyboard started and shown, its keys carrying the key codes of the key code table that the
// tests use, the click on at volume 50, and typing recorded in `journal`.
class TypingTest : public KeyboardTest {
 protected:
  TypingTest();
  ~TypingTest() override;

  // The Tasto element of an index (the test fails at once on an absent one).
  keyboard::Tasto& Key(int index);
  // Presses over a control, holds for `ms` while the clock runs, releases.
  void Hold(gui::RectControl& control, int ms);

  Journal journal;
  platform::FakeFrontProcess& front = fakes.front_process;
};

}  // namespace keyboard::tests
