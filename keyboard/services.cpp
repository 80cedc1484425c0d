/*
 * Holds one process-wide copy of the platform services in a slot created on first use; Services
 * hands out a reference into it, and both SetServices and ClearServices destroy the object behind
 * that reference.
 */
#include "keyboard/services.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace keyboard {
namespace {
std::optional<platform::Services>& Slot() {
  static std::optional<platform::Services> slot;
  return slot;
}
}  // namespace

void SetServices(const platform::Services& services) {
  Slot().emplace(services);
}

platform::Services& Services() {
  if (!Slot()) {
    std::fputs("qbkeyboard: platform services used before they were set\n", stderr);
    std::abort();
  }
  return *Slot();
}

bool HasServices() {
  return Slot().has_value();
}

void ClearServices() {
  Slot().reset();
}

}  // namespace keyboard
