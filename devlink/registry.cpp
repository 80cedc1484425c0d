/*
 * Keeps two process-wide lists of shared objects, USB devices and shared memory segments, under
 * one mutex, and looks entries up by address, so a handle that is not in a list gives an empty
 * result. A find returns a copy of the shared reference, which keeps the object alive once the
 * lock is gone. Taking or unregistering an entry drops the list's own reference. The mutex is not
 * recursive, so a thread between LockMutex and UnlockMutex must not call the other functions that
 * lock it.
 */
#include "devlink/registry.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "devlink/SharedMemory.h"
#include "devlink/USBDevice.h"
#include "devlink/console.h"

using devlink::consoleText;
using devlink::format;

namespace {

std::mutex registryMutex;
std::vector<std::shared_ptr<USBDevice>> usbDevices;
std::vector<std::shared_ptr<SharedMemory>> sharedMemorySegments;

// Handles are compared with addresses, never turned into pointers.
uintptr_t addressOf(jlong handle) {
  return static_cast<uintptr_t>(handle);
}

template <typename T>
auto findIn(std::vector<std::shared_ptr<T>>& registry, uintptr_t address) {
  // The caller must hold registryMutex, and must use the iterator before releasing it, because a
  // push or erase can invalidate it.
  return std::find_if(registry.begin(), registry.end(), [address](const auto& p) {
    return reinterpret_cast<uintptr_t>(p.get()) == address;
  });
}

}  // namespace

void LockMutex() {
  registryMutex.lock();
}
void UnlockMutex() {
  registryMutex.unlock();
}

namespace devlink {

jlong handleOf(const void* object) {
  return static_cast<jlong>(reinterpret_cast<intptr_t>(object));
}

std::shared_ptr<USBDevice> createUSBDevice() {
  // Built before the lock is taken, so the constructor does not run under registryMutex.
  auto device = std::make_shared<USBDevice>();
  std::lock_guard lock(registryMutex);
  usbDevices.push_back(device);
  return device;
}

std::shared_ptr<USBDevice> findUSBDevice(jlong handle) {
  std::lock_guard lock(registryMutex);
  auto it = findIn(usbDevices, addressOf(handle));
  return it == usbDevices.end() ? nullptr : *it;
}

std::shared_ptr<USBDevice> takeUSBDevice(jlong handle) {
  std::lock_guard lock(registryMutex);
  auto it = findIn(usbDevices, addressOf(handle));
  if (it == usbDevices.end()) return nullptr;
  // The list's reference moves to the caller, so if it is the last one, the device is destroyed
  // outside the lock.
  std::shared_ptr<USBDevice> device = std::move(*it);
  usbDevices.erase(it);
  return device;
}

bool doesUSBDeviceExist(const void* address) {
  std::lock_guard lock(registryMutex);
  return findIn(usbDevices, reinterpret_cast<uintptr_t>(address)) != usbDevices.end();
}

std::shared_ptr<USBDevice> getUSBDevice(const std::string& deviceURL) {
  std::lock_guard lock(registryMutex);
  for (const auto& device : usbDevices) {
    const std::string name = device->getDeviceName();
    consoleText(format("DEVLINK: Looking for deviceURL %s\n", deviceURL.c_str()));
    consoleText(format("DEVLINK: Comparing with m_DeviceName %s\n", name.c_str()));
    // A substring match in list order: a partial URL can fit several devices and the earliest
    // registered wins, and an empty one matches the first device.
    if (name.find(deviceURL) != std::string::npos) return device;
  }
  return nullptr;
}

void registerSharedMemory(std::shared_ptr<SharedMemory> segment) {
  std::lock_guard lock(registryMutex);
  sharedMemorySegments.push_back(std::move(segment));
}

std::shared_ptr<SharedMemory> findSharedMemory(jlong handle) {
  std::lock_guard lock(registryMutex);
  auto it = findIn(sharedMemorySegments, addressOf(handle));
  return it == sharedMemorySegments.end() ? nullptr : *it;
}

void unregisterSharedMemory(const SharedMemory* segment) {
  std::shared_ptr<SharedMemory> last;  // released after the lock
  std::lock_guard lock(registryMutex);
  auto it = findIn(sharedMemorySegments, reinterpret_cast<uintptr_t>(segment));
  if (it == sharedMemorySegments.end()) return;
  last = std::move(*it);
  sharedMemorySegments.erase(it);
}

bool doesSharedMemoryInstanceExist(const void* address) {
  std::lock_guard lock(registryMutex);
  return findIn(sharedMemorySegments, reinterpret_cast<uintptr_t>(address)) !=
         sharedMemorySegments.end();
}

}  // namespace devlink

extern "C" JNIEXPORT void InvalidateDeviceHandles() {
  std::lock_guard lock(registryMutex);
  // The devices stay registered, so they can still be found and closed by handle afterwards.
  for (const auto& device : usbDevices) device->invalidateHandle();
}
