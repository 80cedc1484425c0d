#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "gui/control.h"
#include "gui/window.h"

// The controls of the keyboard's small windows (the label manager and its sheets) as design
// tables: one row per control, in creation order, read by one generic creator that creates the
// control, adds it under its name, applies its design values and then binds the window's handlers
// named after it.
namespace keyboard {

enum class DialogKind : uint8_t { StaticText, EditField, PushButton, BevelButton, ListBox, Canvas };

// Where a row departs from the design values its class shares (bits, combined with |).
enum DialogDesign : unsigned {
  Standard = 0,
  TextLeft = 1 << 0,     // static text aligned left
  TextCentre = 1 << 1,   // static text centred
  TextRight = 1 << 2,    // static text aligned right
  ManyLines = 1 << 3,    // edit field of several lines, with a vertical scroll bar
  KeepsStyles = 1 << 4,  // edit field that keeps styled text
  DefaultButton = 1 << 5,
};

struct DialogRow {
  DialogKind kind;
  const char* name;
  int left, top, width, height;
  const char* text;  // caption or design text
  unsigned design = Standard;
  double text_size = 12;  // System font at this size
  const char* help = "";  // HelpTag
};

// A handler of window class W for one event of one control, bound by name after the control's
// design values are in place.
template <class W>
struct DialogHandler {
  const char* control;
  const char* event;
  void (*bind)(W& window, gui::Control& control);
};

// One entry of a handler table: Control_Event bound to the member function of that name.
#define QB_DIALOG_HANDLER(W, control, event)                                                    \
  ::keyboard::DialogHandler<W> {                                                                \
#control, #event, [](W & w, gui::Control & c) { w.Bind(c, #event, &W::control##_##event); } \
  }

// Creates one row's control in `window` with its design values (no handler bound).
gui::Control& CreateDialogControl(gui::Window& window, const DialogRow& row);

// Creates every row's control in order, binding after each control's design values the handlers
// of the table that name it, in the table's order.
template <class W>
void CreateDialogControls(W& window, std::span<const DialogRow> rows,
                          std::span<const DialogHandler<W>> handlers) {
  for (const DialogRow& row : rows) {
    gui::Control& c = CreateDialogControl(window, row);
    for (const DialogHandler<W>& h : handlers) {
      if (std::string_view(h.control) == row.name) h.bind(window, c);
    }
  }
}

}  // namespace keyboard
