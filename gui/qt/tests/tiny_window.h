/*
 * Gives the backend's tests a program whose reactions can be read back as text. Layout sets the
 * window's frame, title and bounds, and CreateControls builds the controls and binds handlers to
 * them. Those handlers and the window's own event overrides append short strings to one log, in
 * the order they run, so a test acts on a widget and then compares the log. GiveMenuBar writes to
 * whatever log its caller passes, which lets menu choices share the window's.
 */
#pragma once
// A tiny program of our own for the backend's tests: one window with a control of each kind the
// backend draws, a menu bar, and a log of the handlers that ran.
#include <memory>
#include <string>
#include <vector>

#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QRegion>

#include "gui/gui.h"
#include "gui/qt/desktop.h"
#include "gui/qt/window_view.h"

namespace qttest {

using Log = std::vector<std::string>;

class TinyApp : public gui::Application {
 public:
  using Application::Application;
};

class TinyWindow : public gui::Window {
 public:
  Log log;
  // Read only in Layout; a value set after that has run needs a SetFrame call of its own.
  int frame = 0;
  // Read at each press, so a test may flip it while the window is open.
  bool key_takes_press = false;
  bool refuse_close = false;

  // The control pointers are null until CreateControls has run, and this class never deletes what
  // they point to.
  gui::BevelButton* key = nullptr;     // (10, 10) 60 x 40
  gui::BevelButton* toggle = nullptr;  // (80, 10) 60 x 40, ButtonType 1
  gui::BevelButton* labels = nullptr;  // (150, 10) 60 x 40, pop-up menu of 3 rows
  gui::PushButton* ok = nullptr;       // Default
  gui::PushButton* cancel = nullptr;   // Cancel
  gui::CheckBox* check = nullptr;
  gui::Slider* slider = nullptr;
  gui::TabPanel* tabs = nullptr;  // two pages; `on_page1` sits on the second
  gui::StaticText* on_page1 = nullptr;
  gui::EditField* field = nullptr;
  gui::ListBox* list = nullptr;
  gui::DisclosureTriangle* triangle = nullptr;
  gui::Separator* line = nullptr;

 protected:
  void Layout() override {
    SetTitle("Tiny");
    SetFrame(frame);
    SetLeft(40);
    SetTop(50);
    SetWidth(400);
    SetHeight(300);
    // The minimum does not bind code: SetWidth(120) still gives a width of 120.
    SetMinWidth(200);
    SetMinHeight(150);
  }
  void CreateControls() override {
    // Shown as "&Save Me": a doubled ampersand stands for one, and a single one is dropped.
    key = &Bevel("Key", 10, "&&Save &Me");
    toggle = &Bevel("Toggle", 80, "Shift");
    toggle->SetButtonType(1);
    labels = &Bevel("Labels", 150, "Labels");
    labels->SetHasMenu(1);
    labels->AddRow("one");
    labels->AddSeparator();
    labels->AddRow("three");
    ok = &New<gui::PushButton>("OK");
    ok->SetBounds(220, 260, 80, 24);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    Record(*ok, "Action");
    cancel = &New<gui::PushButton>("Cancel");
    cancel->SetBounds(310, 260, 80, 24);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    Record(*cancel, "Action");
    check = &New<gui::CheckBox>("Check");
    check->SetBounds(10, 60, 120, 20);
    check->SetCaption("Spoken");
    Record(*check, "Action");
    slider = &New<gui::Slider>("Level");
    slider->SetBounds(10, 90, 200, 20);
    slider->SetMaximum(240);
    Record(*slider, "ValueChanged");
    tabs = &New<gui::TabPanel>("Tabs");
    tabs->SetBounds(220, 60, 170, 120);
    tabs->AppendTab("General");
    tabs->AppendTab("Look");
    Record(*tabs, "Change");
    on_page1 = &New<gui::StaticText>("OnPage1");
    on_page1->SetBounds(230, 100, 100, 20);
    on_page1->SetText("page two");
    // Pages count from 0, so 1 is "Look". The tabs must already exist here, and the label has no
    // widget until that page is shown.
    on_page1->SetPanel(tabs, 1);
    field = &New<gui::EditField>("Field");
    field->SetBounds(10, 120, 150, 22);
    Record(*field, "TextChange");
    list = &New<gui::ListBox>("List");
    list->SetBounds(10, 150, 150, 60);
    list->AddRow("alpha");
    list->AddRow("beta");
    Record(*list, "Change");
    triangle = &New<gui::DisclosureTriangle>("More");
    triangle->SetBounds(10, 220, 16, 16);
    Record(*triangle, "Action");
    line = &New<gui::Separator>("Line");
    line->SetBounds(0, 250, 400, 4);
    // Locked on both sides, the line follows the window's width: at 500 wide it becomes 500 x 4.
    line->SetLockLeft(true);
    line->SetLockRight(true);
  }
  void MouseEnter() override { log.push_back("win.Enter"); }
  void MouseExit() override { log.push_back("win.Exit"); }
  // Logged before the answer is given, so a refused attempt leaves its entry too.
  bool CancelClose(bool) override {
    log.push_back("CancelClose");
    return refuse_close;
  }
  void CloseEvent() override { log.push_back("Close"); }
  void Resized() override {
    log.push_back("Resized " + std::to_string(Width()) + "x" + std::to_string(Height()));
  }
  void Moved() override {
    log.push_back("Moved " + std::to_string(Left()) + "," + std::to_string(Top()));
  }

 private:
  // All bevel buttons share one size and top, so two of them can be compared pixel by pixel.
  gui::BevelButton& Bevel(const std::string& name, int left, const std::string& caption) {
    auto& b = New<gui::BevelButton>(name);
    b.SetBounds(left, 10, 60, 40);
    b.SetCaption(caption);
    Record(b, "MouseEnter");
    Record(b, "MouseExit");
    Record(b, "MouseUp");
    Record(b, "Action");
    // Bound apart from Record, whose handlers always return false: this one returns true for `key`
    // while key_takes_press is set.
    b.Handlers().Bind("MouseDown", [this](gui::Control& c, const gui::EventArgs&) {
      log.push_back(c.Name() + ".MouseDown");
      return &c == key && key_takes_press;
    });
    return b;
  }
  void Record(gui::Control& c, const std::string& event) {
    // The event name is captured by copy because the parameter may be gone when the handler runs;
    // an entry reads like "OK.Action".
    c.Handlers().Bind(event, [this, event](gui::Control& sender, const gui::EventArgs&) {
      log.push_back(sender.Name() + "." + event);
      return false;
    });
  }
};

// What a widget paints, from the moment it is watched.
struct PaintWatch : QObject {
  // Grows by union and is never cleared, so install the filter only after earlier paints are done.
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// A menu bar like the keyboard's: File (Quit), Edit (Copy), with handlers that log.
inline void GiveMenuBar(TinyApp& app, Log& log) {
  auto bar = std::make_unique<gui::MenuBar>();
  auto& file = bar->Append(std::make_unique<gui::MenuItem>("FileMenu", "File"));
  auto& quit = file.Append(std::make_unique<gui::QuitMenuItem>("FileQuit", "Quit"));
  quit.SetKeyboardShortcut("Cmd+Q");
  auto& edit = bar->Append(std::make_unique<gui::MenuItem>("EditMenu", "Edit"));
  auto& copy = edit.Append(std::make_unique<gui::MenuItem>("EditCopy", "Copy"));
  copy.SetKeyboardShortcut("Cmd+C");
  copy.SetAutoEnable(false);
  edit.Append(std::make_unique<gui::MenuItem>("EditPaste", "Paste")).SetAutoEnable(false);
  // The bar is handed over here and `bar` is null afterwards, so the menus are filled first.
  app.SetMenuBar(std::move(bar));
  for (const char* name : {"FileQuit", "EditCopy"}) {
    // The log is held by reference and must outlive these handlers. "EditPaste" gets none, so
    // choosing it logs nothing here.
    app.AddMenuHandler(name, [&log, name](gui::MenuItem&) {
      log.push_back(std::string("menu ") + name);
      return true;
    });
  }
}

}  // namespace qttest
