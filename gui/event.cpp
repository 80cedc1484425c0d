/*
 * Keeps handlers in a list searched in order. Bind replaces a match in place, so a name occurs
 * once and keeps its position.
 */
#include "gui/event.h"

namespace gui {

void HandlerTable::Bind(std::string_view event, Handler handler) {
  for (auto& [name, h] : handlers_) {
    if (name == event) {
      h = std::move(handler);
      return;
    }
  }
  handlers_.emplace_back(std::string(event), std::move(handler));
}

void HandlerTable::Unbind(std::string_view event) {
  std::erase_if(handlers_, [&](const auto& p) { return p.first == event; });
}

const Handler* HandlerTable::Find(std::string_view event) const {
  for (auto& [name, h] : handlers_) {
    // Points into the vector, so a later Bind or Unbind can invalidate it; copy the handler before
    // running it.
    if (name == event) return &h;
  }
  return nullptr;
}

std::vector<std::string> HandlerTable::Names() const {
  std::vector<std::string> out;
  for (auto& p : handlers_) out.push_back(p.first);
  return out;
}

}  // namespace gui
