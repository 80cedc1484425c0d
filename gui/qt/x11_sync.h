#pragma once

namespace gui::qt {

// Waits until the X server has handled every request Qt has sent so far (a pop-up menu's
// keyboard ungrab above all), so input another connection posts next reaches the right window.
// Does nothing on platforms other than X11.
void SyncWithServer();

}  // namespace gui::qt
