#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gui {

class Control;
class Graphics;

// What an event carries besides the control that raised it. Mouse events give the pointer in the
// control's coordinates; a list's CellClick gives the cell too; Paint gives the graphics to draw
// on.
struct EventArgs {
  int x = 0;
  int y = 0;
  int row = -1;
  int column = -1;
  Graphics* graphics = nullptr;
};

// A bound handler: runs with the control that raised the event and answers a Boolean (True for a
// MouseDown takes the press over; events without a result ignore it).
using Handler = std::function<bool(Control& sender, const EventArgs& args)>;

// The handlers of one object, by event name. Binding a name again replaces its handler.
class HandlerTable {
 public:
  void Bind(std::string_view event, Handler handler);
  void Unbind(std::string_view event);
  bool Has(std::string_view event) const { return Find(event) != nullptr; }
  const Handler* Find(std::string_view event) const;
  // Event names in binding order.
  std::vector<std::string> Names() const;

 private:
  std::vector<std::pair<std::string, Handler>> handlers_;
};

}  // namespace gui
