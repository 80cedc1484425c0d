#pragma once
// One attached System V shared-memory segment behind a SharedMemoryNativeInterface handle.
#include <cstdint>
#include <mutex>

class SharedMemory {
 public:
  SharedMemory();
  virtual ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  bool attachMemory(int key, int size);
  bool releaseMemory();

  void* getSegmentDataSpace() const { return m_SegmentDataSpace; }
  int getCapacity() const { return m_Capacity; }
  int getShmId() const { return m_ShmId; }

  // Serialises release of one segment between threads holding the same handle.
  std::mutex& releaseMutex() { return m_ReleaseMutex; }
  bool released() const { return m_Released; }
  void markReleased() { m_Released = true; }

 private:
  int m_ShmId = 0;
  int m_Capacity = 0;
  void* m_SegmentDataSpace = nullptr;
  std::mutex m_ReleaseMutex;
  bool m_Released = false;  // guarded by m_ReleaseMutex
};

// Segments are readable and writable by their owner only: the device manager's peers run as
// the same user.
inline constexpr int kSegmentPermissions = 0600;
