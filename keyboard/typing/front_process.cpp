/*
 * Keeps the keyboard's current front-process service in one replaceable pointer and answers with a
 * do-nothing service while that is null.
 */
#include "keyboard/typing/front_process.h"

namespace keyboard {
namespace {

class NoFrontProcess : public platform::FrontProcess {
 public:
  std::optional<std::string> front_name() override { return std::nullopt; }
  bool bring_to_front(int) override { return false; }
};

platform::FrontProcess*& Slot() {
  static platform::FrontProcess* service = nullptr;
  return service;
}

}  // namespace

// Stores the pointer without owning it; null brings back the do-nothing service.
void SetFrontProcess(platform::FrontProcess* service) {
  Slot() = service;
}

platform::FrontProcess& FrontProcessService() {
  static NoFrontProcess none;
  return Slot() ? *Slot() : none;
}

}  // namespace keyboard
