#pragma once
// Every fixed wait of the library (after an open, while a removed device's reader ends, between
// tablet queries) goes through here, so native tests can record the waits instead of sleeping.
#include <chrono>

namespace devlink {

using SleepFunction = void (*)(std::chrono::milliseconds);

void sleepFor(std::chrono::milliseconds duration);

// Installs `fn` (nullptr restores the real sleep) and gives the previous one (nullptr for real).
SleepFunction setSleeper(SleepFunction fn);

}  // namespace devlink
