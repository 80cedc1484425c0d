// The preferences window's class: its design values, its controls from their table, the binding
// of its handlers by name, and its accessor.
#include "keyboard/preferences/Preferenze.h"

#include <cstring>

#include "gui/application.h"
#include "keyboard/construction/creator.h"
#include "keyboard/preferences/preferences_controls.h"

namespace keyboard {
namespace {

using BindFn = void (*)(PreferencesWindow& w, gui::Control& c);

// Pairs a control's name and one event with a captureless function, so a plain pointer is enough
// to bind any handler type.
struct HandlerEntry {
  const char* control;
  Event event;
  BindFn bind;
};

// The macro pastes control and event into the handler's name, so an entry without a matching
// method does not compile. The control's name becomes a string, however, which nothing checks
// against the table's rows.
#define PREFS_HANDLER(control, event)                                                      \
  HandlerEntry {                                                                           \
#control, Event::event,                                                                \
        [](PreferencesWindow & w,                                                          \
           gui::Control & c) { w.Bind(c, #event, &PreferencesWindow::control##_##event); } \
  }

// Every handler of the window, named control, underscore, event.
const HandlerEntry kHandlers[] = {
    PREFS_HANDLER(Slider4, Open),         PREFS_HANDLER(Slider5, Open),
    PREFS_HANDLER(Slider7, Open),         PREFS_HANDLER(PushButton1, Action),
    PREFS_HANDLER(PushButton2, Action),   PREFS_HANDLER(CheckBox1, Action),
    PREFS_HANDLER(CheckBox6, Action),     PREFS_HANDLER(CheckBox7, Action),
    PREFS_HANDLER(CheckBox9, Action),     PREFS_HANDLER(CheckBox10, Action),
    PREFS_HANDLER(CheckBox11, Action),    PREFS_HANDLER(Slider1, ValueChanged),
    PREFS_HANDLER(Slider4, ValueChanged), PREFS_HANDLER(Slider7, ValueChanged),
};

#undef PREFS_HANDLER

// The member's own type selects the class asked of Get, so the two cannot disagree. The stored
// pointer is borrowed: nothing here deletes it.
template <class C>
void Keep(const gui::Window& w, C*& member, const char* name) {
  member = &w.Get<C>(name);
}

}  // namespace

void Preferenze::Layout() {
  SetTitle("Preferences");
  SetVisible(false);
  SetWidth(533);
  SetHeight(504);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetResizeable(false);
  SetFrame(7);  // global floating, like the keyboard window: never takes the keyboard focus
  SetMacProcId(1985);
  SetPlacement(2);
  SetCloseButton(false);
  SetMaximizeButton(false);
  SetMinimizeButton(true);
  SetFullScreen(false);
  SetMenuBarVisible(true);
  SetComposite(false);
  SetLiveResize(false);
  SetHasBackColor(false);
}

void Preferenze::CreateControls() {
  _CreateControls0();
}

// KeepControls comes after the loop because it looks up controls that must already exist. Until it
// has run the members are null, and the handlers use them unchecked.
void Preferenze::_CreateControls0() {
  const BindControl bind = [this](const ControlRow& row, gui::Control& c) { BindRow(row, c); };
  for (const ControlRow& row : kPreferenzeControls) CreateFromRow(*this, row, bind);
  KeepControls();
}

// Binding needs both sides: the row must list the event and kHandlers must have an entry for that
// control and event. If either is absent, nothing is bound and nothing reports it. The search goes
// on after a match, so Slider4 gets both its Open and its ValueChanged handler.
void Preferenze::BindRow(const ControlRow& row, gui::Control& control) {
  for (Event e : EventsOf(row.events)) {
    for (const HandlerEntry& h : kHandlers) {
      if (h.event == e && std::strcmp(h.control, row.name) == 0) h.bind(*this, control);
    }
  }
}

void Preferenze::KeepControls() {
  Keep(*this, TabPanel1, "TabPanel1");
  Keep(*this, PushButton1, "PushButton1");
  Keep(*this, PushButton2, "PushButton2");
  Keep(*this, CheckBox1, "CheckBox1");
  Keep(*this, CheckBox2, "CheckBox2");
  Keep(*this, CheckBox3, "CheckBox3");
  Keep(*this, CheckBox5, "CheckBox5");
  Keep(*this, CheckBox6, "CheckBox6");
  Keep(*this, CheckBox7, "CheckBox7");
  Keep(*this, CheckBox8, "CheckBox8");
  Keep(*this, CheckBox9, "CheckBox9");
  Keep(*this, CheckBox10, "CheckBox10");
  Keep(*this, CheckBox11, "CheckBox11");
  Keep(*this, Slider1, "Slider1");
  Keep(*this, Slider4, "Slider4");
  Keep(*this, Slider5, "Slider5");
  Keep(*this, Slider6, "Slider6");
  Keep(*this, Slider7, "Slider7");
  Keep(*this, Slider8, "Slider8");
  Keep(*this, Slider9, "Slider9");
  Keep(*this, StaticText1, "StaticText1");
  Keep(*this, StaticText13, "StaticText13");
  Keep(*this, StaticText18, "StaticText18");
  Keep(*this, StaticText27, "StaticText27");
  Keep(*this, StaticText30, "StaticText30");
  Keep(*this, StaticText33, "StaticText33");
  Keep(*this, StaticText34, "StaticText34");
}

// This function shares its name with the class and hides it in ordinary lookup, so code that needs
// the type writes PreferencesWindow. Before "::" only the class is found, which is why the
// definitions above still work.
PreferencesWindow& Preferenze() {
  return gui::Instance<PreferencesWindow>();
}

}  // namespace keyboard
