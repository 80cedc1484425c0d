/*
 * Turns the rows of the control tables into live controls. CreateFromRow has Make allocate the
 * object for the row's kind, hands it to the window, sets a picture if the row names one, runs
 * ApplyDesign and calls the binder last. ApplyDesign switches on the same kind again and casts to
 * the class Make chose, so the two switches must agree. EventsOf turns a row's event group into
 * the ordered list a binder walks. No state is kept between rows, but controls on a tab page
 * depend on creation order, because their panel is looked up among the controls already in the
 * window.
 */
#include "keyboard/construction/creator.h"

#include <memory>
#include <string>
#include <string_view>

#include "gui/bevel_button.h"
#include "gui/canvas.h"
#include "gui/check_box.h"
#include "gui/disclosure_triangle.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/push_button.h"
#include "gui/separator.h"
#include "gui/slider.h"
#include "gui/static_text.h"
#include "gui/tab_panel.h"
#include "gui/timer.h"
#include "gui/window.h"
#include "keyboard/Tasto.h"
#include "keyboard/bottone.h"
#include "keyboard/construction/resources.h"

namespace keyboard {
namespace {

// The order inside each of these arrays is the order in which a binder meets the events. They have
// static storage, so the pointers EventsOf returns stay valid after the call.
constexpr Event kKeyEvents[] = {Event::MouseUp, Event::MouseDown, Event::MouseExit,
                                Event::MouseEnter, Event::Action};
constexpr Event kHoverEvents[] = {Event::MouseExit, Event::MouseEnter, Event::Action};
constexpr Event kLabelEvents[] = {Event::MouseDown, Event::MouseExit, Event::MouseEnter,
                                  Event::Action};
constexpr Event kActionEvents[] = {Event::Action};
constexpr Event kNotesEvents[] = {Event::MouseDown, Event::TextChange};
constexpr Event kChangeEvents[] = {Event::ValueChanged};
constexpr Event kOpenEvents[] = {Event::Open};
constexpr Event kOpenChangeEvents[] = {Event::Open, Event::ValueChanged};
constexpr Event kListClickEvents[] = {Event::CellClick, Event::Change};
constexpr Event kListChangeEvents[] = {Event::Change};
constexpr Event kPaintEvents[] = {Event::Paint};

// Only a Tasto takes the row's index, which its constructor needs before the window adds it; for
// the other kinds the index is not used here. A new Kind needs a case here and a matching one in
// ApplyDesign.
std::unique_ptr<gui::Control> Make(const ControlRow& row) {
  switch (row.kind) {
    case Kind::Tasto:
      return std::make_unique<Tasto>(row.index);
    case Kind::bottone:
      return std::make_unique<bottone>();
    case Kind::BevelButton:
      return std::make_unique<gui::BevelButton>();
    case Kind::EditField:
      return std::make_unique<gui::EditField>();
    case Kind::DisclosureTriangle:
      return std::make_unique<gui::DisclosureTriangle>();
    case Kind::Separator:
      return std::make_unique<gui::Separator>();
    case Kind::Timer:
      return std::make_unique<gui::Timer>();
    case Kind::TabPanel:
      return std::make_unique<gui::TabPanel>();
    case Kind::PushButton:
      return std::make_unique<gui::PushButton>();
    case Kind::CheckBox:
      return std::make_unique<gui::CheckBox>();
    case Kind::Slider:
      return std::make_unique<gui::Slider>();
    case Kind::StaticText:
      return std::make_unique<gui::StaticText>();
    case Kind::ListBox:
      return std::make_unique<gui::ListBox>();
    case Kind::Canvas:
      return std::make_unique<gui::Canvas>();
  }
  // Each enumerator returns above, so only a value outside Kind gets this far.
  return nullptr;
}

// The window's tab panel: the last one created before the control (a page's controls follow it).
gui::TabPanel* TabPanelOf(const gui::Control& c) {
  // With no owner the loop starts at -1 and never runs, so the result is null.
  gui::Window* w = c.Owner();
  // Counting down from the highest index means that, of several panels, the one added last is
  // found first.
  for (int i = w ? w->ControlCount() - 1 : -1; i >= 0; --i) {
    if (auto* panel = dynamic_cast<gui::TabPanel*>(&w->ControlAt(i))) return panel;
  }
  return nullptr;
}

// Sets what the visible kinds have in common. The callers run it before their own setters, so a
// later call can override a value given here.
void Place(const ControlRow& row, gui::RectControl& c) {
  c.SetBounds(row.left, row.top, row.width, row.height);
  c.SetVisible(!(row.design & Hidden));
  c.SetEnabled(!(row.design & Disabled));
  c.SetHelpTag(row.help);
  // Focus is off by default for each placed control; FormEditField turns it on again after its
  // call to Place.
  c.SetAcceptFocus(false);
  bool stretches = row.design & Stretches;
  bool pinned = row.design & Pinned;
  // Stretches locks left and right, Pinned locks left and top, and a row with both bits locks all
  // three sides. With neither bit no side is locked.
  c.SetLockLeft(stretches || pinned);
  c.SetLockRight(stretches);
  c.SetLockTop(pinned);
  c.SetLockBottom(false);
  // Pages count from 0, so OnPage1 gives 0 and OnPage2 gives 1; a row with both bits goes to page
  // 0. If no panel has been created yet, the control is left unassigned, so the panel's row must
  // come before the rows of its pages.
  if (row.design & (OnPage1 | OnPage2)) {
    if (gui::TabPanel* panel = TabPanelOf(c)) c.SetPanel(panel, row.design & OnPage1 ? 0 : 1);
  }
}

// Texts of the form windows: the system font, 12 points (11 on a slider's scale), never bold
// or underlined.
template <class C>
void FormText(const ControlRow& row, C& c) {
  c.SetTextFont("System");
  // Scale is tested before Heading, so a row with both gets 11 points; Heading alone gives 14 and
  // neither gives 12.
  c.SetTextSize(row.design & Scale ? 11 : row.design & Heading ? 14 : 12);
  c.SetBold(false);
  c.SetItalic(row.design & Italic);
  c.SetUnderline(false);
}

// The values every key button shares, with the row's exceptions.
void KeyButton(const ControlRow& row, gui::BevelButton& b) {
  Place(row, b);
  b.SetCaption(row.caption);
  b.SetValue(false);
  b.SetButtonType(row.design & Toggle ? 1 : 0);
  b.SetHasMenu(row.design & PopUp ? 1 : 0);
  b.SetBevel(0);
  b.SetCaptionAlign(3);
  b.SetCaptionPlacement(1);
  b.SetCaptionDelta(0);
  // The Centred bit is shared between classes: here it moves the icon, while for a static text
  // ApplyDesign reads it as the text's alignment.
  b.SetIconAlign(row.design & Centred ? 1 : 0);
  // Both names mean the system font; the key classes were designed with the lower-case one.
  b.SetTextFont(row.kind == Kind::BevelButton ? "System" : "system");
  // Small wins over Large: a row with both bits gets 10 points, not 18.
  b.SetTextSize(row.design & Small ? 10 : row.design & Large ? 18 : 12);
  b.SetBold(false);
  b.SetItalic(false);
  b.SetUnderline(false);
}

// The notes field's own design.
void NotesField(const ControlRow& row, gui::EditField& f) {
  // Only the placement bits and the caption come from the row. The text size stays 14 whatever
  // size bits are set, and focus stays off as Place left it.
  Place(row, f);
  f.SetMultiLine(true);
  f.SetStyled(true);
  f.SetBorder(true);
  f.SetScrollBarVertical(true);
  f.SetScrollBarHorizontal(false);
  f.SetReadOnly(false);
  f.SetPassword(false);
  f.SetAcceptTabs(false);
  f.SetUseFocusRing(true);
  f.SetTextFont("system");
  f.SetTextSize(14);
  f.SetBold(false);
  f.SetItalic(false);
  f.SetUnderline(false);
  f.SetTextColor(gui::Color{0, 0, 0});
  f.SetBackColor(gui::Color{255, 255, 255});
  f.SetText(row.caption);
}

// An edit field of a form window (the label sheets' title and text, the label preview).
void FormEditField(const ControlRow& row, gui::EditField& f) {
  Place(row, f);
  // Must follow Place, which has just switched focus off.
  f.SetAcceptFocus(true);
  // One bit decides three settings together: a OneLine field loses multiple lines, styled text and
  // the vertical scroll bar.
  bool one_line = row.design & OneLine;
  f.SetMultiLine(!one_line);
  f.SetStyled(!one_line);
  f.SetBorder(true);
  f.SetScrollBarVertical(!one_line);
  f.SetScrollBarHorizontal(false);
  f.SetReadOnly(false);
  f.SetPassword(false);
  f.SetAcceptTabs(false);
  f.SetUseFocusRing(true);
  FormText(row, f);
  f.SetTextColor(gui::Color{0, 0, 0});
  f.SetBackColor(gui::Color{255, 255, 255});
  f.SetText(row.caption);
}

}  // namespace

EventList EventsOf(Events group) {
  switch (group) {
    case Events::None:
      // A null pointer with count 0 makes begin equal end, so a range-based for loop over the list
      // does nothing.
      return {nullptr, 0};
    case Events::Key:
      return {kKeyEvents, std::size(kKeyEvents)};
    case Events::Hover:
      return {kHoverEvents, std::size(kHoverEvents)};
    case Events::Label:
      return {kLabelEvents, std::size(kLabelEvents)};
    case Events::ActionOnly:
      return {kActionEvents, std::size(kActionEvents)};
    case Events::Notes:
      return {kNotesEvents, std::size(kNotesEvents)};
    case Events::Changes:
      return {kChangeEvents, std::size(kChangeEvents)};
    case Events::OpenOnly:
      return {kOpenEvents, std::size(kOpenEvents)};
    case Events::OpenChanges:
      return {kOpenChangeEvents, std::size(kOpenChangeEvents)};
    case Events::ListClicks:
      return {kListClickEvents, std::size(kListClickEvents)};
    case Events::ListChanges:
      return {kListChangeEvents, std::size(kListChangeEvents)};
    case Events::Paints:
      return {kPaintEvents, std::size(kPaintEvents)};
  }
  return {nullptr, 0};
}

// The casts below are unchecked: the control must be of the class Make creates for row.kind. The
// three button kinds share one case because Tasto and bottone both derive from BevelButton.
void ApplyDesign(const ControlRow& row, gui::Control& control) {
  switch (row.kind) {
    case Kind::Tasto:
    case Kind::bottone:
    case Kind::BevelButton:
      KeyButton(row, static_cast<gui::BevelButton&>(control));
      break;
    case Kind::EditField:
      // An edit field without the FormField bit gets the notes field's design.
      if (row.design & FormField) {
        FormEditField(row, static_cast<gui::EditField&>(control));
      } else {
        NotesField(row, static_cast<gui::EditField&>(control));
      }
      break;
    case Kind::DisclosureTriangle: {
      auto& t = static_cast<gui::DisclosureTriangle&>(control);
      Place(row, t);
      t.SetValue(false);
      t.SetFacing(0);
      break;
    }
    case Kind::Separator:
      Place(row, static_cast<gui::Separator&>(control));
      break;
    case Kind::Timer: {
      auto& t = static_cast<gui::Timer&>(control);
      // Timers skip Place, so the row's bounds, help text and visibility bits have no effect on
      // them.
      t.SetMode(0);
      t.SetPeriod(row.period);
      break;
    }
    case Kind::TabPanel: {
      auto& t = static_cast<gui::TabPanel&>(control);
      Place(row, t);
      std::string_view tabs = row.caption;
      // Cuts the caption at each tab character. For "One\tTwo" the first pass finds the tab at 3,
      // appends "One" and keeps "Two"; the second finds none, appends "Two" and empties the view,
      // which ends the loop. An empty caption appends nothing, and a tab at the very end adds no
      // blank tab.
      while (!tabs.empty()) {
        size_t end = tabs.find('\t');
        t.AppendTab(std::string(tabs.substr(0, end)));
        tabs = end == std::string_view::npos ? std::string_view() : tabs.substr(end + 1);
      }
      t.SetTextFont("System");
      t.SetTextSize(12);
      t.SetValue(0);
      break;
    }
    case Kind::PushButton: {
      auto& b = static_cast<gui::PushButton&>(control);
      Place(row, b);
      b.SetCaption(row.caption);
      b.SetDefault(row.design & Default);
      b.SetCancel(false);
      FormText(row, b);
      break;
    }
    case Kind::CheckBox: {
      auto& b = static_cast<gui::CheckBox&>(control);
      Place(row, b);
      b.SetCaption(row.caption);
      FormText(row, b);
      b.SetValue(row.design & Checked);
      break;
    }
    case Kind::Slider: {
      auto& s = static_cast<gui::Slider&>(control);
      Place(row, s);
      // A slider row without a SliderDesign is placed but keeps the range, value and steps its
      // class starts with.
      if (const SliderDesign* d = row.slider) {
        s.SetValues(d->minimum, d->value, d->maximum);
        s.SetLineStep(d->line_step);
        s.SetPageStep(d->page_step);
        s.SetLiveScroll(d->live);
      }
      break;
    }
    case Kind::StaticText: {
      auto& t = static_cast<gui::StaticText&>(control);
      Place(row, t);
      t.SetText(row.caption);
      // The design's alignments: 0 left, 1 centred, 2 right.
      t.SetTextAlign(row.design & Centred ? 1 : row.design & Right ? 2 : 0);
      t.SetTextColor(gui::Color{0, 0, 0});
      FormText(row, t);
      break;
    }
    case Kind::ListBox: {
      auto& l = static_cast<gui::ListBox&>(control);
      Place(row, l);
      l.SetColumnCount(1);
      l.SetSelectionType(0);
      l.SetTextFont("System");
      l.SetTextSize(12);
      break;
    }
    case Kind::Canvas:
      Place(row, static_cast<gui::Canvas&>(control));
      break;
  }
}

gui::Control& CreateFromRow(gui::Window& window, const ControlRow& row, const BindControl& bind) {
  // The window takes over the new object, and the reference is used from here on. Adding comes
  // before ApplyDesign because the tab panel lookup goes through the control's owner.
  gui::Control& control = window.Add(Make(row), row.name);
  // The cast assumes a button, so only rows of the kinds Tasto, bottone and BevelButton may carry
  // an icon id.
  if (row.icon != 0) {
    // A missing picture leaves the button without an icon.
    static_cast<gui::BevelButton&>(control).SetIcon(PictureById(row.icon));
  }
  ApplyDesign(row, control);
  // An empty binder is allowed and leaves the control without handlers; calling an empty
  // std::function would throw.
  if (bind) bind(row, control);
  return control;
}

}  // namespace keyboard
