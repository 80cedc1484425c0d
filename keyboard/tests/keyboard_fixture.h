#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/shell/app.h"
#include "platform/services_fake.h"
#include "testing/temp_dir.h"

namespace keyboard::tests {

// A keyboard program started headless: the headless driver (with its manual clock: ui.Advance),
// the recording platform fakes (fakes.key_poster ...), a fresh preferences folder
// (XDG_CONFIG_HOME), our own resources, and the real start-up up to the event loop. The windows
// exist when the test body runs; their Open events are held back until Start().
//
//   TEST_F(KeyboardTest, ...) {
//     Start();                                   // app Open, then the keyboard window's Open
//     ui.Click(*w().Tasto(26));                  // press and release over the "a" key
//     EXPECT_EQ(fakes.key_poster.events(), ...);
//     ui.Advance(600);                           // timers fire at their own times
//   }
class KeyboardTest : public ::testing::Test {
 protected:
  KeyboardTest();
  ~KeyboardTest() override;

  // Delivers the Open events (the application's, then the keyboard window's).
  void Start() { ui.Start(); }
  KeyboardWindow& w() { return *window_; }
  app& application() { return *program_; }
  // The steps of start-up, in the order they ran.
  const std::vector<std::string>& startup_steps() const { return steps_; }

  testing_support::TempDir prefs;
  testing_support::ConfigHome config_home{prefs.path()};
  gui::testing::HeadlessDriver ui;
  platform::FakeServices fakes;

 private:
  std::vector<std::string> steps_;
  std::unique_ptr<app> program_;
  KeyboardWindow* window_ = nullptr;
};

// The folder of the keyboard's own resources.
std::string ResourceFolder();

}  // namespace keyboard::tests
