#pragma once
#include <string>
#include <vector>

#include "bridge/tvx_comm.h"

namespace bridge {

// One script command of the add-in: hands its name and arguments to the controller and answers an
// empty list.
class IPCChannel {
 public:
  IPCChannel(TVXComm& delegate, std::string name, CommandArguments arguments)
      : delegate_(delegate), name_(std::move(name)), arguments_(std::move(arguments)) {}

  std::vector<std::string> performDefaultImplementation() {
    std::vector<std::string> result;
    result.reserve(1);
    delegate_.IPCChannelMessage(name_, arguments_);
    return result;
  }

 private:
  TVXComm& delegate_;
  std::string name_;
  CommandArguments arguments_;
};

}  // namespace bridge
