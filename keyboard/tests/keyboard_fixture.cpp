/*
 * Runs the real start-up on the fixture's headless driver and fakes, and takes the program down
 * again after the test.
 */
#include "keyboard/tests/keyboard_fixture.h"

#include "keyboard/construction/resources.h"
#include "keyboard/services.h"
#include "keyboard/shell/startup.h"

namespace keyboard::tests {

std::string ResourceFolder() {
  return QB_KEYBOARD_RESOURCES;
}

KeyboardTest::KeyboardTest() {
  ForgetResources();
  StartupOptions options;
  options.resource_folder = ResourceFolder();
  // Copied into a string, since the view does not own its text.
  options.trace = [this](std::string_view step) { steps_.emplace_back(step); };
  program_ = StartProgram(ui, ui.clock, fakes.services(), options);
  window_ = &Finestra1();
}

KeyboardTest::~KeyboardTest() {
  program_.reset();
  ForgetResources();
  ClearServices();
}

}  // namespace keyboard::tests
