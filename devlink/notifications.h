#pragma once
// Change events for the Java side: USB arrival and removal (libusb hot-plug on the library-wide
// context), system sleep and wake, display reconfiguration. One notification thread receives them
// all and calls the static methods of quorvalentix/dm/DeviceDiscoveryService.
#include <jni.h>

namespace devlink {

void subscribeUSBChangeEvents(JNIEnv* env);
void unsubscribeUSBChangeEvents();

}  // namespace devlink
