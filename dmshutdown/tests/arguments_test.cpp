#include "dmshutdown/arguments.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(PortFromCommandLine, ReadsTheFirstArgumentAsAtoiDoes) {
  struct Row {
    const char* argument;  // nullptr: no argument at all
    int port;
  };
  // clang-format off
  const Row rows[] = {
      {nullptr,          9999},
      {"12345",         12345},
      {"",               9999},     // empty: the default stays
      {"abc",               0},     // no leading digits
      {"99999",         99999},     // kept as read; the socket refuses it later
      {" 42",              42},
      {"\t+7x",             7},
      {"-1",               -1},
      {"99999999999", INT_MAX},     // saturates instead of overflowing
      {"-99999999999", INT_MIN},
  };
  // clang-format on
  for (const Row& row : rows) {
    const char* argv[] = {"dmshutdown", row.argument, nullptr};
    const int argc = row.argument ? 2 : 1;
    EXPECT_EQ(PortFromCommandLine(argc, argv, 9999), row.port)
        << "argument \"" << (row.argument ? row.argument : "(none)") << "\"";
  }
}

TEST(PortFromCommandLine, IgnoresFurtherArguments) {
  const char* argv[] = {"dmshutdown", "4000", "5000", nullptr};
  EXPECT_EQ(PortFromCommandLine(3, argv, 9999), 4000);
}

}  // namespace
