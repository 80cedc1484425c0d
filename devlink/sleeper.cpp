/*
 * Holds the wait function in an atomic pointer, so it can be swapped while other threads call it;
 * null stands for the real sleep.
 */
#include "devlink/sleeper.h"

#include <atomic>
#include <thread>

namespace devlink {
namespace {

void realSleep(std::chrono::milliseconds duration) {
  std::this_thread::sleep_for(duration);
}

std::atomic<SleepFunction> sleeper{&realSleep};

}  // namespace

void sleepFor(std::chrono::milliseconds duration) {
  sleeper.load()(duration);
}

SleepFunction setSleeper(SleepFunction fn) {
  SleepFunction previous = sleeper.exchange(fn ? fn : &realSleep);
  return previous == &realSleep ? nullptr : previous;
}

}  // namespace devlink
