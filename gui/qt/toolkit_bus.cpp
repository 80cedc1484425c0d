#include "gui/qt/toolkit_bus.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#include <QDBusConnection>
#endif

namespace gui::qt {

// Qt's accessibility bridge and its tray check ask for the session bus, which starts Qt's D-Bus
// thread. Qt frees that thread's data only as the thread itself ends: at exit Qt waits for it to
// finish running, not to end, then deletes its thread-data key as Qt Core unloads, and a thread
// that ends after that (on a loaded machine) is never cleaned up. LeakSanitizer then finds Qt's
// data with nothing pointing to it. Under it, the thread is started here, a little earlier than
// Qt would, with leak detection off for what this thread allocates meanwhile: Qt's own.
void StartToolkitBus() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler toolkit_only;
  QDBusConnection::sessionBus();
#endif
}

}  // namespace gui::qt
