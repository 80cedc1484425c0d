#pragma once
#include <string>
#include <vector>

#include "platform/window_transparency.h"

namespace platform {

// Records "make transparent W" and "window W level L", levels exactly as given.
class FakeWindowTransparency : public WindowTransparency {
 public:
  bool make_transparent(WindowHandle window) override;
  bool set_transparency(WindowHandle window, int32_t level) override;

  const std::vector<std::string>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<std::string> events_;
};

}  // namespace platform
