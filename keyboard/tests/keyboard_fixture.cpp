#include "keyboard/tests/keyboard_fixture.h"

#include <cstdlib>

#include "keyboard/construction/resources.h"
#include "keyboard/services.h"
#include "keyboard/shell/startup.h"

namespace keyboard::tests {

std::string ResourceFolder() {
  return QB_KEYBOARD_RESOURCES;
}

KeyboardTest::KeyboardTest() {
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    had_config_home_ = true;
    old_config_home_ = old;
  }
  ::setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
  ForgetResources();
  StartupOptions options;
  options.resource_folder = ResourceFolder();
  options.trace = [this](std::string_view step) { steps_.emplace_back(step); };
  program_ = StartProgram(ui, ui.clock, fakes.services(), options);
  window_ = &Finestra1();
}

KeyboardTest::~KeyboardTest() {
  program_.reset();
  ForgetResources();
  ClearServices();
  if (had_config_home_) {
    ::setenv("XDG_CONFIG_HOME", old_config_home_.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace keyboard::tests
