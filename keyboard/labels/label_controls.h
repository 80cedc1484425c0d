#pragma once
#include <cstring>
#include <span>

#include "gui/control.h"
#include "keyboard/construction/control_row.h"
#include "keyboard/construction/creator.h"

// The label windows' controls come from design tables read by the keyboard's one creator; each
// window binds its handlers by control name and event.
namespace keyboard {

template <class W>
struct LabelHandler {
  const char* control;
  Event event;
  void (*bind)(W& window, gui::Control& control);
};

// One entry of a handler table: Control_Event bound to the member function of that name.
#define LABEL_HANDLER(W, control, event)                                          \
  ::keyboard::LabelHandler<W> {                                                   \
#control, ::keyboard::Event::event,                                           \
        [](W & w, gui::Control & c) { w.Bind(c, #event, &W::control##_##event); } \
  }

// Creates the rows' controls in order, binding each control's events, in its row's order, to the
// handlers of the table that name it.
template <class W>
void CreateLabelControls(W& window, std::span<const ControlRow> rows,
                         std::span<const LabelHandler<W>> handlers) {
  const BindControl bind = [&](const ControlRow& row, gui::Control& c) {
    for (Event e : EventsOf(row.events)) {
      for (const LabelHandler<W>& h : handlers) {
        if (h.event == e && std::strcmp(h.control, row.name) == 0) h.bind(window, c);
      }
    }
  };
  for (const ControlRow& row : rows) CreateFromRow(window, row, bind);
}

}  // namespace keyboard
