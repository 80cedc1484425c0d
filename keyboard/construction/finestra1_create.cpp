// The keyboard window's construction: its design values, its 126 controls in three batches, the
// members that keep them and the binding of their handlers by name.
#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "gui/application.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/control_tables.h"
#include "keyboard/construction/creator.h"
#include "keyboard/core/key_tables.h"

namespace keyboard {
namespace {

// The keys that post key events besides the character keys: the modifiers, the special keys and
// the toolbar's editing keys. They keep typing into a window of the program that runs a modal loop
// (a file dialog's name field), where the other controls wait for the loop to end.
constexpr std::string_view kPostingKeys[] = {
    "TastoLock",   "TastoShift1", "TastoShift2",  "TastoContr1",  "TastoContr2", "TastoOpt1",
    "TastoOpt2",   "TastoCom1",   "TastoCom2",    "TastoTab",     "TastoDel",    "TastoRet",
    "TastoEnt",    "TastoSpazio", "TastoSU",      "TastoGIU",     "TastoDESTRA", "TastoSINISTRA",
    "tastoTaglia", "tastoCopia",  "tastoIncolla", "tastoSelTutto"};

// The named keys that, with the character keys, a window of the program covers last where it
// cannot open beside the keyboard: what typing a name or a number into it needs.
constexpr std::string_view kTypingKeys[] = {"TastoShift1", "TastoShift2", "TastoSpazio", "TastoDel",
                                            "TastoRet"};

// The elements of the key array are told apart by index, not by name, so the test looks for a
// CaptionTable row whose tasto equals the row's index. An array element with no such row is not a
// character key.
bool IsCharacterKey(const ControlRow& row) {
  if (row.kind != Kind::Tasto) return false;
  const auto characters = CaptionTable();
  return std::any_of(characters.begin(), characters.end(),
                     [&](const CaptionRow& c) { return c.tasto == row.index; });
}

// The search compares string_views with row.name, so names match by their text and not by pointer.
// TastoTab, for example, posts keys but is not in kTypingKeys, so it may be covered.
bool KeepUncovered(const ControlRow& row) {
  return IsCharacterKey(row) || std::find(std::begin(kTypingKeys), std::end(kTypingKeys),
                                          row.name) != std::end(kTypingKeys);
}

// Each element of the key array passes on its kind alone, even one without a caption row, so this
// test is wider than IsCharacterKey.
bool PostsKeys(const ControlRow& row) {
  return row.kind == Kind::Tasto || std::find(std::begin(kPostingKeys), std::end(kPostingKeys),
                                              row.name) != std::end(kPostingKeys);
}

using BindFn = void (*)(KeyboardWindow& w, gui::Control& c);
using EventBinders = std::array<BindFn, kEventCount>;

// The lambda KB_HANDLER stores in bind captures nothing, which is what lets it convert to a plain
// function pointer.
struct HandlerEntry {
  const char* control;
  Event event;
  BindFn bind;
};

// Every handler of the window, named control, underscore, event, in the order of the controls
// that first bind them.
#define KB_HANDLER(control, event)                                                      \
  HandlerEntry {                                                                        \
#control, Event::event,                                                             \
        [](KeyboardWindow & w,                                                          \
           gui::Control & c) { w.Bind(c, #event, &KeyboardWindow::control##_##event); } \
  }
// Expands to five table entries, so the window needs a member function for each of the five names,
// such as TastoDel_MouseUp; a missing one stops the build.
#define KB_KEY(control)                                                                         \
  KB_HANDLER(control, MouseUp), KB_HANDLER(control, MouseDown), KB_HANDLER(control, MouseExit), \
      KB_HANDLER(control, MouseEnter), KB_HANDLER(control, Action)
#define KB_HOVER(control) \
  KB_HANDLER(control, MouseExit), KB_HANDLER(control, MouseEnter), KB_HANDLER(control, Action)

// An entry here takes effect only if the control's row also has an event group containing that
// event, since BindRow walks the group and not this table. The order of entries does not affect
// the order of binding. The single Tasto set serves the whole key array.
const HandlerEntry kHandlers[] = {
    KB_KEY(Tasto),
    KB_HOVER(TastoLock),
    KB_HOVER(TastoShift1),
    KB_HOVER(TastoTab),
    KB_KEY(TastoDel),
    KB_HOVER(TastoRet),
    KB_HOVER(TastoShift2),
    KB_KEY(TastoSpazio),
    KB_HOVER(TastoEnt),
    KB_HOVER(TastoContr1),
    KB_HOVER(TastoOpt1),
    KB_HOVER(TastoCom1),
    KB_HANDLER(CampoTesto, MouseDown),
    KB_HANDLER(CampoTesto, TextChange),
    KB_KEY(TastoSU),
    KB_KEY(TastoGIU),
    KB_KEY(TastoDESTRA),
    KB_KEY(TastoSINISTRA),
    KB_HOVER(TastoOpt2),
    KB_HOVER(TastoCom2),
    KB_HOVER(TastoContr2),
    KB_HOVER(tastoCopia),
    KB_HOVER(tastoSelTutto),
    KB_HANDLER(TastoLabel, MouseDown),
    KB_HOVER(TastoLabel),
    KB_HOVER(TastoPREF),
    KB_HOVER(tastoIncolla),
    KB_HOVER(tastoTaglia),
    KB_HANDLER(FrecciaAppunti, Action),
    KB_HANDLER(tastoLeggi, Action),
    KB_HANDLER(TimerMenu1, Action),
    KB_HANDLER(TimerMenu2, Action),
    KB_HANDLER(TimerTraspON, Action),
    KB_HANDLER(TimerTraspOFF, Action),
    KB_HANDLER(FrecciaToolbar, Action),
    KB_HANDLER(TastoMINI, Action),
    KB_HANDLER(TimerFin2OFF, Action),
    KB_HANDLER(TimerFin2ON, Action),
    KB_HANDLER(TimerAutoClick, Action),
    KB_HANDLER(TimerAutoClickTastiSpeciali, Action),
    KB_HANDLER(TimerAutoClickTastiModificatori, Action),
    KB_HANDLER(TimerMultiClick, Action),
    KB_HANDLER(TimerRitardoInizioMultiClick, Action),
};

#undef KB_HOVER
#undef KB_KEY
#undef KB_HANDLER

// The handlers by control name, each control's by event.
const std::unordered_map<std::string_view, EventBinders>& HandlersByControl() {
  // Built on the first call and deliberately left allocated, so the returned reference stays valid
  // until the program ends.
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, EventBinders>();
    // The first entry for a control creates its array with all pointers null, and BindRow relies
    // on that to skip events without a handler. CampoTesto, for example, fills positions 1
    // (MouseDown) and 5 (TextChange) and leaves the other nine null.
    for (const HandlerEntry& h : kHandlers) (*t)[h.control][static_cast<int>(h.event)] = h.bind;
    return t;
  }();
  return *table;
}

// Where each named control is kept.
struct Slot {
  const char* name;
  // Stores the control in the window member that has the same name.
  void (*keep)(KeyboardWindow& w, gui::Control& c);
};
// One name serves as both the lookup text and the member, so the control's name in its row must
// match the member exactly. Class must be what the row's kind creates, because the cast is not
// checked.
#define KB_MEMBER(Class, name)                                                            \
  Slot {                                                                                  \
#name, [](KeyboardWindow & w, gui::Control & c) { w.name = static_cast<Class*>(&c); } \
  }

const std::unordered_map<std::string_view, void (*)(KeyboardWindow&, gui::Control&)>& Slots() {
  // Static, so the lambda below can read it without a capture.
  static const Slot slots[] = {
      KB_MEMBER(bottone, TastoLock),
      KB_MEMBER(bottone, TastoShift1),
      KB_MEMBER(bottone, TastoTab),
      KB_MEMBER(bottone, TastoDel),
      KB_MEMBER(bottone, TastoRet),
      KB_MEMBER(bottone, TastoShift2),
      KB_MEMBER(bottone, TastoSpazio),
      KB_MEMBER(bottone, TastoEnt),
      KB_MEMBER(bottone, TastoContr1),
      KB_MEMBER(bottone, TastoOpt1),
      KB_MEMBER(bottone, TastoCom1),
      KB_MEMBER(gui::EditField, CampoTesto),
      KB_MEMBER(bottone, TastoSU),
      KB_MEMBER(bottone, TastoGIU),
      KB_MEMBER(bottone, TastoDESTRA),
      KB_MEMBER(bottone, TastoSINISTRA),
      KB_MEMBER(bottone, TastoOpt2),
      KB_MEMBER(bottone, TastoCom2),
      KB_MEMBER(bottone, TastoContr2),
      KB_MEMBER(gui::BevelButton, tastoCopia),
      KB_MEMBER(gui::BevelButton, tastoSelTutto),
      KB_MEMBER(bottone, TastoLabel),
      KB_MEMBER(bottone, TastoPREF),
      KB_MEMBER(gui::BevelButton, tastoIncolla),
      KB_MEMBER(gui::BevelButton, tastoTaglia),
      KB_MEMBER(gui::DisclosureTriangle, FrecciaAppunti),
      KB_MEMBER(gui::BevelButton, tastoLeggi),
      KB_MEMBER(gui::Timer, TimerMenu1),
      KB_MEMBER(gui::Timer, TimerMenu2),
      KB_MEMBER(gui::Timer, TimerTraspON),
      KB_MEMBER(gui::Timer, TimerTraspOFF),
      KB_MEMBER(gui::Separator, Separator1),
      KB_MEMBER(gui::DisclosureTriangle, FrecciaToolbar),
      KB_MEMBER(gui::BevelButton, TastoMINI),
      KB_MEMBER(gui::Timer, TimerFin2OFF),
      KB_MEMBER(gui::Timer, TimerFin2ON),
      KB_MEMBER(gui::Timer, TimerAutoClick),
      KB_MEMBER(gui::Timer, TimerAutoClickTastiSpeciali),
      KB_MEMBER(gui::Timer, TimerAutoClickTastiModificatori),
      KB_MEMBER(gui::Timer, TimerMultiClick),
      KB_MEMBER(gui::Timer, TimerRitardoInizioMultiClick),
  };
  // Built once and kept for the life of the program, like the handler table. The keys are views of
  // string literals, so they do not dangle.
  static const auto* table = [] {
    auto* t = new std::unordered_map<std::string_view, void (*)(KeyboardWindow&, gui::Control&)>();
    for (const Slot& s : slots) (*t)[s.name] = s.keep;
    return t;
  }();
  return *table;
}

#undef KB_MEMBER

}  // namespace

Finestra1::Finestra1() = default;
Finestra1::~Finestra1() = default;

void Finestra1Design::Layout() {
  // The opening size has to lie within the limits set below: 440 is between 330 and 4400, and 305
  // is between 170 and 2800.
  SetWidth(440);
  SetHeight(305);
  SetMinWidth(330);
  SetMinHeight(170);
  SetMaxWidth(4400);
  SetMaxHeight(2800);
  SetFrame(7);  // global floating: above every application, clicks leave the front one active
  SetPlacement(4);
  SetTitle("QB Keyboard");
  // The window is hidden while its controls are added; neither Layout nor CreateControls shows it.
  SetVisible(false);
  SetResizeable(true);
  SetLiveResize(false);
  SetCloseButton(true);
  SetMinimizeButton(true);
  SetMaximizeButton(true);
  SetMenuBarVisible(true);
  SetFullScreen(false);
  SetComposite(false);
  SetHasBackColor(false);
  SetBackColor(gui::Color{255, 255, 255});
  SetBalloonHelp("");
  SetMacProcId(0);
  SetOwnWindowsInFront(true);  // the keys type into the program's own windows
}

// The batches must run in this order, as together they form one creation sequence: 50, 50 and 26
// controls, so the first row of the last batch is the 101st control.
void Finestra1::CreateControls() {
  _CreateControls0();
  _CreateControls1();
  _CreateControls2();
}

void Finestra1::_CreateControls0() {
  CreateRows(kControls0.data(), static_cast<int>(kControls0.size()));
}
void Finestra1::_CreateControls1() {
  CreateRows(kControls1.data(), static_cast<int>(kControls1.size()));
}
void Finestra1::_CreateControls2() {
  CreateRows(kControls2.data(), static_cast<int>(kControls2.size()));
}

// The keyboard window handles no menu command itself.
void Finestra1::AddMenuHandlers() {}

// For each row CreateFromRow adds the control, applies its design and calls BindRow through bind;
// Remember follows. A control's member pointer is therefore still unset while its own handlers are
// being bound, and members for later rows are unset until their turn comes.
void Finestra1::CreateRows(const ControlRow* rows, int count) {
  // The binder captures this and is used only within this call, so it cannot outlive the window.
  const BindControl bind = [this](const ControlRow& row, gui::Control& c) { BindRow(row, c); };
  for (int i = 0; i < count; ++i) {
    gui::Control& control = CreateFromRow(*this, rows[i], bind);
    Remember(rows[i], control);
  }
}

// Sets the two window behaviours that depend on which key this is, then records the pointer the
// window's code uses to reach the control.
void Finestra1::Remember(const ControlRow& row, gui::Control& control) {
  // The casts hold because only key array elements and the buttons named in the two lists pass
  // these tests; a timer never does.
  if (PostsKeys(row)) static_cast<gui::RectControl&>(control).SetActsDuringModal(true);
  if (KeepUncovered(row)) static_cast<gui::RectControl&>(control).SetKeepUncovered(true);
  if (row.kind == Kind::Tasto) {
    // The index is used directly as the position, so a key row must have one from 0 to 92;
    // kNoIndex would fall outside the array.
    tasti_[row.index] = static_cast<keyboard::Tasto*>(&control);
    // Array elements are found by index, so they have no entry in Slots and need no lookup by
    // name.
    return;
  }
  const auto& slots = Slots();
  // A control whose name has no slot still exists in the window; it just gets no member pointing
  // to it.
  if (auto it = slots.find(row.name); it != slots.end()) it->second(*this, control);
}

// Binds a handler where the row's event group and the handler table meet. The group sets the
// order: a Hover row named TastoLock binds MouseExit, then MouseEnter, then Action.
void Finestra1::BindRow(const ControlRow& row, gui::Control& control) {
  const auto& handlers = HandlersByControl();
  auto it = handlers.find(row.name);
  // Controls without handlers are normal: Separator1 has a slot but no entry in kHandlers.
  if (it == handlers.end()) return;
  for (Event e : EventsOf(row.events)) {
    // A null pointer means the group contains an event for which this control has no handler, so
    // the event is left unbound.
    if (BindFn bind = it->second[static_cast<int>(e)]) bind(*this, control);
  }
}

// This function has the same name as the class and hides it in ordinary lookup. Where both are
// declared, the type has to be written as class Finestra1, while Finestra1() calls this function.
KeyboardWindow& Finestra1() {
  return gui::Instance<KeyboardWindow>();
}

}  // namespace keyboard
