#pragma once

namespace gui::qt {

// Has Qt start its D-Bus thread now, before its accessibility bridge or its tray check would, so
// that under LeakSanitizer that thread's own data stays Qt's (see toolkit_bus.cpp).
void StartToolkitBus();

}  // namespace gui::qt
