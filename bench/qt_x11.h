#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace qtbench {

// Watches a display for top-level windows being mapped and first drawn into (X11 kept apart from
// Qt's headers). Drawing is seen through the DAMAGE extension, on every top-level window created
// while the watcher is up.
class MapWatcher {
 public:
  using Time = std::chrono::steady_clock::time_point;

  explicit MapWatcher(const std::string& display);
  ~MapWatcher();
  MapWatcher(const MapWatcher&) = delete;
  MapWatcher& operator=(const MapWatcher&) = delete;

  bool ok() const { return display_ != nullptr; }
  // Waits up to timeout_ms for a window titled `title` to be mapped; its id, or 0 on timeout.
  unsigned long WaitMapped(const std::string& title, int timeout_ms);
  // Waits up to timeout_ms for the first drawing into `window`: when the watcher heard of it, or
  // nothing on timeout (or without the DAMAGE extension).
  std::optional<Time> WaitDrawn(unsigned long window, int timeout_ms);

 private:
  // Reads events until `done` answers true or the time is up.
  bool Pump(int timeout_ms, const std::function<bool()>& done);

  void* display_ = nullptr;
  int damage_event_ = -1;  // the DAMAGE extension's first event, -1 without it
  std::map<unsigned long, Time> drawn_;
  std::optional<unsigned long> mapped_;  // the last window mapped with the title asked for
  std::string title_;
};

}  // namespace qtbench
