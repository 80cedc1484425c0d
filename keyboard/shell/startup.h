#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "gui/backend.h"
#include "gui/clock.h"
#include "keyboard/shell/app.h"
#include "platform/services.h"

namespace keyboard {

// What start-up needs from main(): where the pieces come from.
struct StartupOptions {
  // The folder of the resources ("<id>.<ext>"); empty leaves the application's default.
  std::string resource_folder;
  // Told the name of each start-up step as it finishes (tests record the order).
  std::function<void(std::string_view step)> trace;
};

// Start-up up to the event loop, in this order: the platform services installed (what the
// program's plugins give it, all bound at once), the document file type "text", the application
// object with its menu bar (and the speech's late failures watched on its loop), the 26 menu
// handlers bound by item name, the keyboard window created (hidden, its Open held for the loop).
// Answers the application object; run it with Run(). The services must outlive it.
std::unique_ptr<app> StartProgram(gui::Backend& backend, gui::Clock& clock,
                                  const platform::Services& services,
                                  const StartupOptions& options = {});

}  // namespace keyboard
