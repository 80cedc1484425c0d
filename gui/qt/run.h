#pragma once
#include <functional>

#include "gui/clock.h"
#include "gui/qt/desktop.h"

namespace gui::qt {

// Whether there is a desktop to show windows on: an X display (DISPLAY), or a Qt platform named
// in QT_QPA_PLATFORM.
bool DesktopAvailable();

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
int RunDesktop(int& argc, char** argv,
               const std::function<int(Desktop& desktop, Clock& clock)>& program);

}  // namespace gui::qt
