/*
 * Checks which names is_safe_file_name accepts, using a table of names and expected answers.
 */
#include "platform/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(SafeFileName, OnlyASinglePlainFileNameIsSafe) {
  struct Case {
    std::string name;
    bool safe;
  };
  // Dots are refused only as the whole names "." and "..". The length 5 keeps the NUL inside its
  // name, which would otherwise shrink to "nul" and test nothing.
  const Case cases[] = {
      {"G1", true},
      {"Saluti e firme", true},
      {"...", true},
      {"a.b", true},
      {"Ünïcode ✓", true},
      {" spaced ", true},
      {"caf\xe9", true},  // Latin-1 bytes, not UTF-8: kept as they are
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/", false},
      {"../escape", false},
      {"line\nbreak", false},
      {std::string("nul\0x", 5), false},
      {"tab\t", false},
      {"del\x7f", false},
      {"\r", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_safe_file_name(c.name), c.safe) << "name: " << c.name;
}

}  // namespace
}  // namespace platform
