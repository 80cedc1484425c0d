// The program's start-up order, up to the event loop.
#include "keyboard/shell/startup.h"

#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "keyboard/shell/Menu.h"

namespace keyboard {

std::unique_ptr<app> StartProgram(gui::Backend& backend, gui::Clock& clock,
                                  const platform::Services& services,
                                  const StartupOptions& options) {
  auto step = [&](std::string_view name) {
    if (options.trace) options.trace(name);
  };
  SetServices(services);
  step("services");
  RegisterTextFileType();
  step("file type");
  auto application = std::make_unique<app>(backend, clock);
  if (!options.resource_folder.empty()) application->SetResourceFolder(options.resource_folder);
  Menu();
  step("application");
  application->BindMenuHandlers();
  step("menu handlers");
  Finestra1();
  step("default window");
  return application;
}

}  // namespace keyboard
