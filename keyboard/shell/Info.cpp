// The About window: design, its eight controls and its Close button.
#include "keyboard/shell/Info.h"

#include "gui/application.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/resources.h"

namespace keyboard {
namespace {

// Static text alignment values of the design: 0 left, 1 centred.
constexpr int kLeft = 0;
constexpr int kCentred = 1;

// The contact block: five lines, each ended by a carriage return. Neutral text of the suite.
constexpr const char* kContactBlock =
    "QB Classroom Suite\r"
    "1 Example Street\r"
    "Sample Town, EX 00000\r"
    "Tel. +00 0000 000000\r"
    "Fax +00 0000 000001\r";

gui::StaticText& Text(gui::Window& w, const char* name, int left, int top, int width, int height,
                      const char* text, int align) {
  auto& t = w.New<gui::StaticText>(name);
  t.SetBounds(left, top, width, height);
  t.SetText(text);
  t.SetTextAlign(align);
  t.SetTextColor(gui::Color{0, 0, 0});
  t.SetTextFont("System");
  t.SetBold(false);
  t.SetItalic(false);
  t.SetUnderline(false);
  return t;
}

}  // namespace

void Info::Layout() {
  SetTitle("About");
  SetVisible(false);
  SetWidth(333);
  SetHeight(518);
  SetMinWidth(64);
  SetMinHeight(64);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetFrame(0);
  SetPlacement(2);
  SetCloseButton(false);
  SetResizeable(false);
  SetMaximizeButton(false);
  SetMinimizeButton(true);
  SetMenuBarVisible(true);
  SetFullScreen(false);
  SetHasBackColor(true);
  SetBackColor(gui::Color{255, 255, 255});
}

void Info::CreateControls() {
  _CreateControls0();
}

void Info::_CreateControls0() {
  StaticText2 = &Text(*this, "StaticText2", 78, 186, 177, 30, "QB Keyboard", kCentred);
  StaticText2->SetTextFont("verdana");
  StaticText2->SetTextSize(16);
  StaticText2->SetBold(true);

  StaticText3 = &Text(*this, "StaticText3", 95, 220, 139, 36, "Version 1.0", kCentred);
  StaticText3->SetTextFont("verdana");
  StaticText3->SetTextSize(14);
  StaticText3->SetBold(true);

  auto& well = New<gui::ImageWell>("ImageWell1");
  well.SetImage(QBIcon1());  // none when picture 178 is missing: the well stays empty
  well.SetBounds(97, 19, 139, 137);
  ImageWell1 = &well;

  // The block sits between the version line (ending at 256) and the web address (at 359), clear
  // of both.
  StaticText1 = &Text(*this, "StaticText1", 90, 260, 152, 96, kContactBlock, kCentred);
  StaticText4 = &Text(*this, "StaticText4", 93, 359, 146, 20, "www.example.com", kLeft);
  StaticText5 =
      &Text(*this, "StaticText5", 72, 399, 188, 20, "Part of the classroom suite.", kLeft);
  StaticText6 = &Text(*this, "StaticText6", 104, 421, 125, 20, "Provided as is.", kLeft);

  auto& close = New<gui::PushButton>("PushButton1");
  close.SetBounds(233, 478, 80, 20);
  close.SetCaption("Close");
  close.SetDefault(false);
  close.SetCancel(false);
  close.SetTextFont("System");
  PushButton1 = &close;
  Bind(close, "Action", &Info::PushButton1_Action);
}

void Info::PushButton1_Action(gui::PushButton&) {
  Close();
  Finestra1().Show();
}

AboutWindow& Info() {
  return gui::Instance<AboutWindow>();
}

}  // namespace keyboard
