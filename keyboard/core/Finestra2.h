#pragma once
#include "gui/static_text.h"
#include "gui/window.h"

namespace keyboard {

// The mini window: a small floating window showing "ZOOM" that stands in for the keyboard while
// it is minimised. It keeps no state of its own (that lives on the keyboard window); it is only
// hidden and shown, never closed.
class Finestra2 : public gui::Window {
 public:
  gui::StaticText* StaticText1 = nullptr;

  // ---- window events (core/mini_window.cpp)
  void Moved() override;
  void Resized() override;
  bool MouseDown(int x, int y) override;
  void MouseEnter() override;
  void MouseExit() override;

 protected:
  void Layout() override;
  void CreateControls() override;
};

using MiniWindow = Finestra2;

// The one mini window, created hidden on first use.
MiniWindow& Finestra2();

}  // namespace keyboard
