#pragma once
#include "platform/services.h"

namespace keyboard {

// The platform services the keyboard's code reaches (key posting, layout, speech, sound,
// transparency). main() sets the real ones once, before any window exists; tests set fakes.
void SetServices(const platform::Services& services);
// The services set last. Asking before any were set is a programming error (abort with a message).
platform::Services& Services();
bool HasServices();
// Forgets the services (a test tearing its fakes down).
void ClearServices();

}  // namespace keyboard
