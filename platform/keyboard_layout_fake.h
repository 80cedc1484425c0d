#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/keyboard_layout.h"

namespace platform {

// Answers from a table of (key code + modifier bits) → character; a value missing from the table
// gives "". Records every query and counts refreshes.
class FakeKeyboardLayout : public KeyboardLayout {
 public:
  FakeKeyboardLayout() = default;
  explicit FakeKeyboardLayout(std::map<int32_t, std::string> table) : table_(std::move(table)) {}

  void refresh() override { ++refreshes_; }
  std::string character(int32_t code_and_modifiers) override;

  void set(int32_t code_and_modifiers, std::string character) {
    table_[code_and_modifiers] = std::move(character);
  }
  const std::vector<int32_t>& queries() const { return queries_; }
  int refreshes() const { return refreshes_; }

 private:
  std::map<int32_t, std::string> table_;
  std::vector<int32_t> queries_;
  int refreshes_ = 0;
};

}  // namespace platform
