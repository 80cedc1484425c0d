// The program's start-up order, up to the event loop.
#include "keyboard/shell/startup.h"

#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/typing/typing.h"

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
  // Speech that answered a text as started before it knew it could speak tells of the failure
  // later, from a thread of its own: the loop shows it as a failure to start is shown.
  if (const int fd = services.speech.late_failures(); fd >= 0) {
    platform::Speech& speech = services.speech;
    application->Loop().watch(fd, [&speech] {
      if (speech.take_late_failure()) typing::ShowSpeechFailure();
    });
  }
  Menu();
  step("application");
  application->BindMenuHandlers();
  step("menu handlers");
  Finestra1();
  step("default window");
  return application;
}

}  // namespace keyboard
