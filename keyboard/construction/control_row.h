#pragma once
#include <cstdint>

// One row of a window's control tables: a control as the window's design gives it. Each creation
// batch is a table of these rows, read in order by one generic creator (the keyboard window's and
// the preferences window's controls).
namespace keyboard {

// The classes the window creates its controls from.
enum class Kind : uint8_t {
  Tasto,
  bottone,
  BevelButton,
  EditField,
  DisclosureTriangle,
  Separator,
  Timer,
  TabPanel,
  PushButton,
  CheckBox,
  Slider,
  StaticText,
  ListBox,
  Canvas
};

// The events a control binds, in the order it binds them; each group names one row of the
// window's event tables.
enum class Events : uint8_t {
  None,         // Separator1
  Key,          // MouseUp, MouseDown, MouseExit, MouseEnter, Action
  Hover,        // MouseExit, MouseEnter, Action
  Label,        // MouseDown, MouseExit, MouseEnter, Action
  ActionOnly,   // Action
  Notes,        // MouseDown, TextChange (the notes field)
  Changes,      // ValueChanged
  OpenOnly,     // Open
  OpenChanges,  // Open, ValueChanged
  ListClicks,   // CellClick, Change (a list whose clicked row is shown)
  ListChanges,  // Change
  Paints,       // Paint (a canvas)
};

// Where a row departs from the design values its class shares (bits, combined with |).
enum Design : uint32_t {
  Shared = 0,
  Toggle = 1 << 0,      // ButtonType 1: a click flips Value
  PopUp = 1 << 1,       // HasMenu 1
  Hidden = 1 << 2,      // Visible False
  Disabled = 1 << 3,    // Enabled False
  Small = 1 << 4,       // TextSize 10
  Centred = 1 << 5,     // IconAlign 1 (key buttons), TextAlign 1 (static texts)
  Stretches = 1 << 6,   // LockLeft and LockRight: follows the window's width
  Pinned = 1 << 7,      // LockLeft and LockTop
  Checked = 1 << 8,     // a check box's Value True
  Italic = 1 << 9,      // texts in italics
  Scale = 1 << 10,      // TextSize 11: the labels of a slider's scale
  Default = 1 << 11,    // the window's default push button (Return presses it)
  OnPage1 = 1 << 12,    // on the first page of the window's tab panel
  OnPage2 = 1 << 13,    // on its second page
  Large = 1 << 14,      // TextSize 18 (bevel buttons of the label manager)
  Heading = 1 << 15,    // TextSize 14 (a caution sheet's message line)
  Right = 1 << 16,      // TextAlign 2 (static texts)
  FormField = 1 << 17,  // an edit field of a form: System 12 points, takes the focus
  OneLine = 1 << 18,    // a form's edit field of one line: plain text, no scroll bar
};

// A slider's design: its range, design value, steps and whether it reports while dragged.
struct SliderDesign {
  int minimum, value, maximum;
  int line_step, page_step;
  bool live;
};

struct ControlRow {
  Kind kind;
  const char* name;
  int index;  // index in the control array, -1 for a control of its own
  int left, top, width, height;
  const char* caption;  // tab panels: the tabs' captions, separated by tabs
  unsigned design;
  Events events;
  int icon = 0;           // picture resource id set as Icon before the design values, 0 for none
  const char* help = "";  // HelpTag
  int period = 0;         // timers: Period in ms (every timer starts in Mode 0)
  const SliderDesign* slider = nullptr;  // sliders: range, value and steps
};

inline constexpr int kNoIndex = -1;

// The events a control can bind, by their names in the class library.
enum class Event : uint8_t {
  MouseUp,
  MouseDown,
  MouseExit,
  MouseEnter,
  Action,
  TextChange,
  Open,
  ValueChanged,
  Change,
  CellClick,
  Paint
};
inline constexpr int kEventCount = 11;
inline constexpr const char* kEventNames[kEventCount] = {
    "MouseUp", "MouseDown",    "MouseExit", "MouseEnter", "Action", "TextChange",
    "Open",    "ValueChanged", "Change",    "CellClick",  "Paint"};

// The events of a group, in binding order.
struct EventList {
  const Event* events;
  int count;
  const Event* begin() const { return events; }
  const Event* end() const { return events + count; }
};
EventList EventsOf(Events group);

}  // namespace keyboard
