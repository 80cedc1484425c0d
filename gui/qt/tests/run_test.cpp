// What RunDesktop settles before the program's own work starts beside the toolkit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "gui/qt/run.h"

namespace {

// Sets or unsets a variable for one scope, then puts back what was there.
class EnvVar {
 public:
  EnvVar(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::optional<std::string> Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

// The work started beside the toolkit opens connections of its own to the display while the
// toolkit opens its: each finds the X authority file named in the environment, the file libXau
// would take by itself.
TEST(RunDesktop, WorkBesideTheToolkitFindsTheXAuthorityFileNamed) {
  struct Row {
    std::optional<std::string> home, xauthority, expected;
  };
  const Row rows[] = {
      {"/home/ada", std::nullopt, "/home/ada/.Xauthority"},
      {"/", std::nullopt, "/.Xauthority"},
      {"/home/ada", "/run/user/1000/gdm/Xauthority", "/run/user/1000/gdm/Xauthority"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const Row& row : rows) {
    EnvVar home("HOME", row.home), xauthority("XAUTHORITY", row.xauthority);
    std::optional<std::string> seen_beside, seen_by_program;
    int argc = 1;
    char name[] = "qb";
    char* argv[] = {name, nullptr};
    const int status = gui::qt::RunDesktop(
        argc, argv,
        [&](gui::qt::Desktop&, gui::Clock&) {
          seen_by_program = Env("XAUTHORITY");
          return 7;
        },
        [&] { seen_beside = Env("XAUTHORITY"); });
    const std::string where = "HOME=" + row.home.value_or("(unset)");
    EXPECT_EQ(status, 7) << where;
    EXPECT_EQ(seen_beside, row.expected) << where;
    EXPECT_EQ(seen_by_program, row.expected) << where;
  }
  // Without work beside the toolkit the environment is left as it is.
  EnvVar home("HOME", "/home/ada"), xauthority("XAUTHORITY", std::nullopt);
  int argc = 1;
  char name[] = "qb";
  char* argv[] = {name, nullptr};
  gui::qt::RunDesktop(argc, argv, [](gui::qt::Desktop&, gui::Clock&) { return 0; });
  EXPECT_EQ(Env("XAUTHORITY"), std::nullopt);
}

}  // namespace
