// Built into a test copy of libdevlink only: lets the JVM test put power and display sources it
// triggers in place of logind and XRandR, and record the library's waits instead of sleeping.
#include <jni.h>

#include "devlink/event_sources.h"
#include "devlink/tests/fake_sources.h"
#include "devlink/tests/recording.h"

using devlink_test::FakeDisplaySource;
using devlink_test::FakePowerSource;
using devlink_test::RecordingSleeper;

extern "C" {

// The fakes are reset before the library is handed their factories, the same order the
// NotificationTest fixture uses. The factories then stay in place, since nothing here takes them
// out again.
JNIEXPORT void JNICALL Java_quorvalentix_devlinktest_InjectedEvents_install(JNIEnv*, jclass) {
  FakePowerSource::reset();
  devlink::setEventSourceFactories(&FakePowerSource::make, &FakeDisplaySource::make);
  // A repeated install keeps the first sleeper, because a function's static is initialised once.
  static RecordingSleeper* sleeper = new RecordingSleeper();  // for the life of the JVM
  (void)sleeper;
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_devlinktest_InjectedEvents_power(JNIEnv*, jclass,
                                                                              jint type,
                                                                              jlong argument) {
  // Message types such as 0xE0000280 are negative as a Java int; the cast restores the same 32
  // bits. The result tells Java whether the trigger was taken.
  return FakePowerSource::trigger(static_cast<uint32_t>(type), static_cast<long>(argument));
}

JNIEXPORT jboolean JNICALL Java_quorvalentix_devlinktest_InjectedEvents_display(JNIEnv*, jclass,
                                                                                jint display,
                                                                                jint flags) {
  return FakeDisplaySource::trigger(static_cast<uint32_t>(display), static_cast<uint32_t>(flags));
}

JNIEXPORT jlongArray JNICALL Java_quorvalentix_devlinktest_InjectedEvents_allowed(JNIEnv* env,
                                                                                  jclass) {
  std::vector<long> all = FakePowerSource::allowedArguments();
  // long and jlong can be different types, so the values are converted one by one into a buffer
  // SetLongArrayRegion accepts.
  std::vector<jlong> values(all.begin(), all.end());
  jlongArray out = env->NewLongArray(static_cast<jsize>(values.size()));
  env->SetLongArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
  return out;
}

JNIEXPORT jlongArray JNICALL Java_quorvalentix_devlinktest_InjectedEvents_waits(JNIEnv* env,
                                                                                jclass) {
  std::vector<jlong> values;
  // The durations lose their unit here and arrive as bare counts. The notification tests compare
  // the same list with millisecond values, such as 5000ms, and take its last entry as the latest
  // wait.
  for (auto w : RecordingSleeper::recorded()) values.push_back(w.count());
  jlongArray out = env->NewLongArray(static_cast<jsize>(values.size()));
  env->SetLongArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
  return out;
}

JNIEXPORT jint JNICALL Java_quorvalentix_devlinktest_InjectedEvents_lastPowerSource(JNIEnv*,
                                                                                    jclass) {
  return FakePowerSource::lastMade();
}

JNIEXPORT jint JNICALL Java_quorvalentix_devlinktest_InjectedEvents_receivingPowerSource(JNIEnv*,
                                                                                         jclass) {
  // Like lastPowerSource, this asks the fake's own bookkeeping and not the library, so it can be
  // called whether or not a subscription is running.
  return FakePowerSource::receiving();
}

}  // extern "C"
