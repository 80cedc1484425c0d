/*
 * Looks each query up in a table and logs it, whether or not it matches.
 */
#include "platform/keyboard_layout_fake.h"

namespace platform {

std::string FakeKeyboardLayout::character(int32_t code_and_modifiers) {
  queries_.push_back(code_and_modifiers);
  const auto it = table_.find(code_and_modifiers);
  return it == table_.end() ? std::string() : it->second;
}

}  // namespace platform
