#pragma once
// The live native objects behind Java's handles. The registries own them: a native copies the
// reference under the registry lock and works on its copy after, so a destroy on another thread
// never frees an object under a call in progress.
#include <jni.h>

#include <memory>
#include <string>

class USBDevice;
class SharedMemory;

void LockMutex();
void UnlockMutex();

namespace devlink {

std::shared_ptr<USBDevice> createUSBDevice();
// The device whose address is `handle`, or none; never dereferences an unknown handle.
std::shared_ptr<USBDevice> findUSBDevice(jlong handle);
// Removes the entry (once: a second caller gets none) and gives the reference it held.
std::shared_ptr<USBDevice> takeUSBDevice(jlong handle);
bool doesUSBDeviceExist(const void* address);
// The first registered device whose m_DeviceName contains `deviceURL`, writing a line pair for each
// device it looks at.
std::shared_ptr<USBDevice> getUSBDevice(const std::string& deviceURL);

void registerSharedMemory(std::shared_ptr<SharedMemory> segment);
std::shared_ptr<SharedMemory> findSharedMemory(jlong handle);
void unregisterSharedMemory(const SharedMemory* segment);
bool doesSharedMemoryInstanceExist(const void* address);

jlong handleOf(const void* object);

}  // namespace devlink

extern "C" JNIEXPORT void InvalidateDeviceHandles();
