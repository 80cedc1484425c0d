#pragma once
#include <string>

namespace qtbench {

// Watches a display for top-level windows being mapped (X11 kept apart from Qt's headers).
class MapWatcher {
 public:
  explicit MapWatcher(const std::string& display);
  ~MapWatcher();
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Waits up to timeout_ms for a window titled `title` to be mapped; its id, or 0 on timeout.
  unsigned long WaitMapped(const std::string& title, int timeout_ms);

 private:
  void* display_ = nullptr;
};

}  // namespace qtbench
