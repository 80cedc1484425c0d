// The natives of quorvalentix.dm.deviceapi.SharedMemoryNativeInterface.
#include <jni.h>

#include <memory>

#include "devlink/SharedMemory.h"
#include "devlink/console.h"
#include "devlink/registry.h"

using devlink::decimalAddress;
using devlink::systemLog;

namespace {

// Turns the handle back into an address for the log lines only; nothing reads through it.
const void* addressOf(jlong handle) {
  return reinterpret_cast<const void*>(static_cast<intptr_t>(handle));
}

// Finds the segment by registry lookup, so an unknown handle gives null instead of a wild pointer.
// The returned reference keeps the segment alive while the calling native works on it, even if
// another thread releases it meanwhile.
std::shared_ptr<SharedMemory> registeredSegment(jlong handle) {
  std::shared_ptr<SharedMemory> segment = devlink::findSharedMemory(handle);
  if (segment)
    systemLog("SHAREDMEMORY: Shared Memory Instance (" + decimalAddress(segment.get()) +
              ") found.");
  return segment;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL
Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_connectSharedMemoryMacLinux(JNIEnv*,
                                                                                       jclass,
                                                                                       jint key,
                                                                                       jint size) {
  auto segment = std::make_shared<SharedMemory>();
  // The segment is registered before it is attached, so a failed attach has to take the entry out
  // again.
  devlink::registerSharedMemory(segment);
  if (!segment->attachMemory(key, size)) {
    devlink::unregisterSharedMemory(segment.get());
    return -1;
  }
  systemLog("SHAREDMEMORY: Successfully attached and created a new Shared Memory Instance (" +
            decimalAddress(segment.get()) + ")");
  // This number is the key by which the other natives find the segment.
  return devlink::handleOf(segment.get());
}

JNIEXPORT jobject JNICALL
Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_retrieveSharedMemoryDirectByteBuffer(
    JNIEnv* env, jclass, jlong handle) {
  systemLog(
      "SHAREDMEMORY: retrieveSharedMemoryDirectByteBuffer() called for Shared Memory Instance (" +
      decimalAddress(addressOf(handle)) + ")");
  std::shared_ptr<SharedMemory> segment = registeredSegment(handle);
  if (!segment) return nullptr;
  // The buffer is a view of the segment's memory, not a copy, and holds no reference to the
  // segment. Java must stop using it before releasing the handle.
  return env->NewDirectByteBuffer(segment->getSegmentDataSpace(), segment->getCapacity());
}

JNIEXPORT jboolean JNICALL
Java_quorvalentix_dm_deviceapi_SharedMemoryNativeInterface_releaseSharedMemory(JNIEnv*, jclass,
                                                                               jlong handle) {
  systemLog("SHAREDMEMORY: releaseSharedMemory() called for Shared Memory Instance (" +
            decimalAddress(addressOf(handle)) + ")");
  std::shared_ptr<SharedMemory> segment = registeredSegment(handle);
  if (!segment) return JNI_FALSE;
  // Two threads releasing one handle: only the first detaches.
  std::lock_guard lock(segment->releaseMutex());
  // A thread that found the segment before it was unregistered waits for the lock, then sees it
  // released and returns false. When the detach itself fails, the segment is neither marked nor
  // unregistered, so the handle stays valid for another try.
  if (segment->released() || !segment->releaseMemory()) return JNI_FALSE;
  segment->markReleased();
  systemLog("SHAREDMEMORY: Successfully detached Shared Memory Address (" +
            decimalAddress(segment->getSegmentDataSpace()) + ")");
  systemLog("SHAREDMEMORY: Deleting Shared Memory Instance (" + decimalAddress(segment.get()) +
            ")");
  // The local reference still holds the segment here, so its mutex outlives the lock, which is
  // destroyed first on return.
  devlink::unregisterSharedMemory(segment.get());
  return JNI_TRUE;
}

}  // extern "C"
