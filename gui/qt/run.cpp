/*
 * Checks for a display, settles the Qt platform, then runs the caller's program with a desktop and
 * clock that live until it returns.
 */
#include "gui/qt/run.h"

#include <QApplication>
#include <QByteArray>
#include <cstdio>
#include <cstdlib>

namespace gui::qt {

bool DesktopAvailable() {
  const char* display = std::getenv("DISPLAY");
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  // A variable set to empty text counts as absent.
  return (display && *display) || (platform && *platform);
}

int RunDesktop(int& argc, char** argv,
               const std::function<int(Desktop& desktop, Clock& clock)>& program) {
  if (!DesktopAvailable()) {
    std::fprintf(stderr, "%s: no display (DISPLAY is not set): nothing to show the windows on\n",
                 argc > 0 && argv[0] ? argv[0] : "program");
    return 1;
  }
  // X11 only: the windows' kinds and the keyboard focus rules rely on it.
  if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  // Qt reads QT_QPA_PLATFORM while its application object is constructed, so the default must
  // already be in place.
  Desktop desktop(argc, argv);
  if (!QApplication::instance()) return 1;
  SteadyClock clock;
  return program(desktop, clock);
}

}  // namespace gui::qt
