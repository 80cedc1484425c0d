#pragma once
// The calls into Java of the change events: static methods of
// quorvalentix/dm/DeviceDiscoveryService, made from the notification thread attached for the call.
#include <jni.h>

#include <string>

namespace devlink {

// The Java VM captured at subscribe; none while not subscribed (then nothing calls Java).
JavaVM* javaVM();
void setJavaVM(JavaVM* vm);

void sendJNINotification(const std::string& deviceURL, int event);
void sendJNIPowerEventNotification(int event);
void sendJNIDisplayReconfigurationEvent();

}  // namespace devlink
