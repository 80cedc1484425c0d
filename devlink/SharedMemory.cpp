/*
 * Creates or opens a System V shared-memory segment by key, maps it into this process and later
 * unmaps it; attachMemory must have succeeded before releaseMemory is called.
 */
#include "devlink/SharedMemory.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include "devlink/console.h"

using devlink::decimalAddress;
using devlink::format;
using devlink::systemLog;

SharedMemory::SharedMemory() {
  systemLog("SHAREDMEMORY: Constructor Pushing Shared Memory Instance (" + decimalAddress(this) +
            ")");
}

SharedMemory::~SharedMemory() = default;

bool SharedMemory::attachMemory(int key, int size) {
  m_Capacity = size;
  m_ShmId =
      shmget(static_cast<key_t>(key), static_cast<size_t>(size), IPC_CREAT | kSegmentPermissions);
  if (m_ShmId == -1) return false;
  systemLog(
      format("SHAREDMEMORY: shmget was successful for key (%d).  Shared Memory ID Created (%d)",
             key, m_ShmId));
  void* address = shmat(m_ShmId, nullptr, 0);
  // shmat signals failure with the address -1, not with null.
  if (address == reinterpret_cast<void*>(-1)) return false;
  m_SegmentDataSpace = address;
  systemLog("SHAREDMEMORY: shmat was successful Shared Memory Address (" + decimalAddress(address) +
            ")");
  return true;
}

// shmdt only detaches this mapping; the segment itself stays in the system under its id.
bool SharedMemory::releaseMemory() {
  int rc = shmdt(m_SegmentDataSpace);
  systemLog(format("SHAREDMEMORY: shmdt returned (%d)", rc));
  return rc == 0;
}
