#pragma once
#include <cstdint>

// One row of the keyboard window's control tables: a control as the window's design gives it.
// Each creation batch is a table of these rows, read in order by one generic creator.
namespace keyboard {

// The classes the window creates its controls from.
enum class Kind : uint8_t {
  Tasto,
  bottone,
  BevelButton,
  EditField,
  DisclosureTriangle,
  Separator,
  Timer
};

// The events a control binds, in the order it binds them; each group names one row of the
// window's event tables.
enum class Events : uint8_t {
  None,        // Separator1
  Key,         // MouseUp, MouseDown, MouseExit, MouseEnter, Action
  Hover,       // MouseExit, MouseEnter, Action
  Label,       // MouseDown, MouseExit, MouseEnter, Action
  ActionOnly,  // Action
  Notes,       // MouseDown, TextChange (the notes field)
};

// Where a row departs from the design values its class shares (bits, combined with |).
enum Design : uint16_t {
  Shared = 0,
  Toggle = 1 << 0,     // ButtonType 1: a click flips Value
  PopUp = 1 << 1,      // HasMenu 1
  Hidden = 1 << 2,     // Visible False
  Disabled = 1 << 3,   // Enabled False
  Small = 1 << 4,      // TextSize 10
  Centred = 1 << 5,    // IconAlign 1
  Stretches = 1 << 6,  // LockLeft and LockRight: follows the window's width
  Pinned = 1 << 7,     // LockLeft and LockTop
};

struct ControlRow {
  Kind kind;
  const char* name;
  int index;  // index in the control array, -1 for a control of its own
  int left, top, width, height;
  const char* caption;
  unsigned design;
  Events events;
  int icon = 0;           // picture resource id set as Icon before the design values, 0 for none
  const char* help = "";  // HelpTag
  int period = 0;         // timers: Period in ms (every timer starts in Mode 0)
};

inline constexpr int kNoIndex = -1;

// The events a control can bind, by their names in the class library.
enum class Event : uint8_t { MouseUp, MouseDown, MouseExit, MouseEnter, Action, TextChange };
inline constexpr int kEventCount = 6;
inline constexpr const char* kEventNames[kEventCount] = {"MouseUp",    "MouseDown", "MouseExit",
                                                         "MouseEnter", "Action",    "TextChange"};

// The events of a group, in binding order.
struct EventList {
  const Event* events;
  int count;
  const Event* begin() const { return events; }
  const Event* end() const { return events + count; }
};
EventList EventsOf(Events group);

}  // namespace keyboard
