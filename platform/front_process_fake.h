#pragma once
#include <vector>

#include "platform/front_process.h"

namespace platform {

// Records every process asked to the front; the front name is whatever the test sets.
class FakeFrontProcess : public FrontProcess {
 public:
  std::optional<std::string> front_name() override { return front; }
  bool bring_to_front(int pid) override {
    brought.push_back(pid);
    return possible;
  }

  std::optional<std::string> front;
  bool possible = true;
  std::vector<int> brought;
};

}  // namespace platform
