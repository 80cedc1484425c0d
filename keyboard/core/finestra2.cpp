// The mini window's design and its one control.
#include "keyboard/core/Finestra2.h"
#include "gui/application.h"

namespace keyboard {

void Finestra2::Layout() {
  SetWidth(82);
  SetHeight(64);
  SetMinWidth(25);
  SetMinHeight(15);
  SetMaxWidth(32000);
  SetMaxHeight(32000);
  SetFrame(7);
  SetTitle("");
  SetVisible(false);
  SetResizeable(true);
  SetLiveResize(false);
  SetCloseButton(false);
  SetMaximizeButton(false);
  SetMinimizeButton(false);
  SetPlacement(0);
  SetHasBackColor(false);
  SetComposite(false);
  SetFullScreen(false);
  SetMenuBarVisible(true);
  SetOwnWindowsInFront(true);  // in place of the keyboard, as the keyboard
  SetActsDuringModal(true);    // a click brings back the keys a dialog is waiting for
}

void Finestra2::CreateControls() {
  auto& t = New<gui::StaticText>("StaticText1");
  t.SetBounds(6, 1, 68, 62);
  t.SetText("ZOOM");
  t.SetTextFont("System");
  t.SetTextSize(15);
  t.SetTextAlign(1);
  t.SetTextColor(gui::Color{255, 0, 0});
  t.SetBold(false);
  t.SetItalic(false);
  t.SetUnderline(false);
  // The caption grows and shrinks with the window.
  t.SetLockLeft(true);
  t.SetLockTop(true);
  t.SetLockRight(true);
  t.SetLockBottom(true);
  StaticText1 = &t;
}

MiniWindow& Finestra2() {
  return gui::Instance<MiniWindow>();
}

}  // namespace keyboard
