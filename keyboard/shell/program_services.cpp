#include "keyboard/shell/program_services.h"

#include "platform/keyboard_layout_xkb.h"
#include "platform/services_fake.h"

namespace keyboard {

struct ProgramServices::Parts {
  platform::FakeServices stand_ins;
  std::unique_ptr<platform::KeyboardLayout> layout;
};

ProgramServices::ProgramServices() : parts_(std::make_unique<Parts>()) {
  parts_->layout = platform::make_system_keyboard_layout();
}

ProgramServices::~ProgramServices() = default;

platform::Services ProgramServices::bundle() {
  Parts& p = *parts_;
  return {
      p.stand_ins.key_poster,
      p.layout ? *p.layout : static_cast<platform::KeyboardLayout&>(p.stand_ins.keyboard_layout),
      p.stand_ins.speech, p.stand_ins.sound, p.stand_ins.transparency};
}

platform::SoundOutput& ProgramServices::sound() {
  return parts_->stand_ins.sound;
}

}  // namespace keyboard
