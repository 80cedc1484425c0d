#pragma once
#include "platform/front_process.h"

namespace keyboard {

// The front-process service the keyboard asks (bringing itself to the front, the long-press watch's
// front application). main() sets the platform's; tests set a fake. Until one is set the keyboard
// sees no front process and brings nothing forward.
void SetFrontProcess(platform::FrontProcess* service);
platform::FrontProcess& FrontProcessService();

}  // namespace keyboard
