/*
 * Holds either the Linux services or the fakes, chosen once in the constructor, and hands out
 * references into that set, so the object must outlive each bundle taken from it.
 */
#include "keyboard/shell/program_services.h"

#include <optional>

#include "platform/front_process_linux.h"
#include "platform/keyboard_layout_xkb.h"
#include "platform/services_fake.h"
#include "platform/services_linux.h"

namespace keyboard {

struct ProgramServices::Parts {
  std::optional<platform::LinuxServices> linux_services;
  platform::FakeServices stand_ins;
  std::unique_ptr<platform::KeyboardLayout> layout;
  platform::LinuxFrontProcess front_process;  // answers "not possible" without a display
};

ProgramServices::ProgramServices() : parts_(std::make_unique<Parts>()) {
  parts_->linux_services = platform::make_linux_services();
  // Made only without the Linux services, which bring their own layout; it can still come back
  // null, and bundle() checks for that.
  if (!parts_->linux_services) parts_->layout = platform::make_system_keyboard_layout();
}

ProgramServices::~ProgramServices() = default;

bool ProgramServices::on_desktop() const {
  return parts_->linux_services.has_value();
}

void ProgramServices::PrepareSpeechAndSound() {
  if (parts_->linux_services) parts_->linux_services->audio->prepare();
}

platform::Services ProgramServices::bundle() {
  Parts& p = *parts_;
  if (p.linux_services) return p.linux_services->services();
  // A missing layout is replaced by the fake one. The cast gives both arms of the conditional the
  // same type.
  platform::KeyboardLayout& layout =
      p.layout ? *p.layout : static_cast<platform::KeyboardLayout&>(p.stand_ins.keyboard_layout);
  return {p.stand_ins.key_poster,   layout,         p.stand_ins.speech, p.stand_ins.sound,
          p.stand_ins.transparency, p.front_process};
}

}  // namespace keyboard
