#pragma once
#include <functional>

#include "gui/clock.h"
#include "gui/qt/desktop.h"

namespace gui::qt {

// Whether there is a desktop to show windows on: an X display (DISPLAY), or a Qt platform named
// in QT_QPA_PLATFORM.
bool DesktopAvailable();

// Names the X authority file in the environment (XAUTHORITY) when it is not named there, as the
// file libXau takes then ($HOME/.Xauthority). Every connection to the display looks it up, and
// without the name libXau makes it in one static buffer: connections opened at once from several
// threads would share it.
void NameXAuthority();

// What main() calls to run a program on the desktop: with no desktop it says so on standard error
// and answers 1; otherwise it makes the Qt backend and the monotonic clock, and answers what
// `program` answers (typically: make the application on them, its menu bar and default window,
// then Run()).
//
//   int main(int argc, char** argv) {
//     return gui::qt::RunDesktop(argc, argv, [](gui::qt::Desktop& desktop, gui::Clock& clock) {
//       MyApp app(desktop, clock);
//       ...
//       return app.Run();
//     });
//   }
//
// `before_toolkit`, when given, runs once there is a desktop, just before the toolkit connects to
// it: the place to start, on a thread of the program's own, work that needs no toolkit and can go
// on while it starts up (its own connections to the display among it: the X authority file is
// named first). The environment is no longer changed from then on.
int RunDesktop(int& argc, char** argv,
               const std::function<int(Desktop& desktop, Clock& clock)>& program,
               const std::function<void()>& before_toolkit = {});

}  // namespace gui::qt
