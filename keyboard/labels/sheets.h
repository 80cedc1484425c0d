#pragma once
#include <string>

#include "gui/canvas.h"
#include "gui/window.h"

// What the label windows share about their sheets.
namespace keyboard {

// A sheet's own design values: the sheet frame, hidden, of a fixed size.
void SheetDesign(gui::Window& sheet, const char* title, int width, int height);

// Shows a sheet over `parent`: centred on it at its top edge, modal within it until it closes.
void ShowSheet(gui::Window& sheet, gui::Window& parent);

// A refused button press: the system beep, then the warning sheet over `parent` with `message`.
void Refuse(gui::Window& parent, const std::string& message);

// The caution icon, drawn with its top left corner at the canvas's (0, 0).
void DrawCautionIcon(gui::Graphics& g);

}  // namespace keyboard
