/*
 * Paint draws into a new Graphics, which replaces the previous one only after the handler returns.
 */
#include "gui/canvas.h"

namespace gui {

void Canvas::Refresh() {
  auto g = std::make_unique<Graphics>(Width(), Height());
  EventArgs args;
  args.graphics = g.get();
  Raise("Paint", args);
  last_ = std::move(g);
  Changed();
}

}  // namespace gui
