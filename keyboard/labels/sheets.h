#pragma once
#include <span>
#include <string>

#include "gui/canvas.h"
#include "gui/edit_field.h"
#include "gui/push_button.h"
#include "gui/static_text.h"
#include "gui/window.h"
#include "keyboard/construction/control_row.h"
#include "keyboard/labels/warnings.h"

// What the label windows share about their sheets.
namespace keyboard {

// A sheet's own design values: the sheet frame, hidden, of a fixed size.
void SheetDesign(gui::Window& sheet, const char* title, int width, int height);

// Shows a sheet over `parent`, centred on it at its top edge, and returns at once: until it closes
// it keeps the user's input from `parent`, and from nothing else.
void ShowSheet(gui::Window& sheet, gui::Window& parent);

// A refused button press: the system beep, the warning sheet shown over `parent`, then the
// warning's message put into it.
void Refuse(gui::Window& parent, Warning warning);

// The caution icon, drawn with its top left corner at the canvas's (0, 0).
void DrawCautionIcon(gui::Graphics& g);

// The name of a group or label put into a sheet's field to be changed there. A field holds text,
// so the bytes of a file name that are not UTF-8 show as replacement characters: a name left as it
// was shown stays the name it was, byte for byte.
class ShownName {
 public:
  void Show(gui::EditField& field, const std::string& name);
  // The name the field now gives.
  std::string In(const gui::EditField& field) const;

 private:
  bool shown_ = false;
  std::string name_;
  std::string text_;  // what the field made of it
};

// The sheet that takes the name of a new group or label, or a new name for the one selected in the
// label manager: its name field, Cancel and OK. What the buttons do is the subclass's.
class NameSheet : public gui::Window {
 public:
  gui::StaticText* StaticText1 = nullptr;
  gui::EditField* EditField1 = nullptr;    // the name
  gui::PushButton* PushButton2 = nullptr;  // Cancel
  gui::PushButton* PushButton1 = nullptr;  // OK

  virtual void PushButton1_Action(gui::PushButton& sender) = 0;
  virtual void PushButton2_Action(gui::PushButton& sender) = 0;

 protected:
  // `design`: the controls in the order of their creation; the sheet's size.
  NameSheet(std::span<const ControlRow> design, int width, int height)
      : design_(design), width_(width), height_(height) {}
  void Layout() override;
  void CreateControls() override;

  ShownName shown_name_;  // the name being changed, in the mode that changes one

 private:
  std::span<const ControlRow> design_;
  int width_;
  int height_;
};

// The question asked before the group or label selected in the label manager is deleted: the
// caution icon, the question, Cancel and OK. What OK deletes is the subclass's.
class DeletionSheet : public gui::Window {
 public:
  gui::Canvas* Canvas1 = nullptr;
  gui::StaticText* StaticText1 = nullptr;
  gui::PushButton* PushButton2 = nullptr;  // Cancel
  gui::PushButton* PushButton1 = nullptr;  // OK

  void Canvas1_Paint(gui::Canvas& sender, gui::Graphics& g);
  virtual void PushButton1_Action(gui::PushButton& sender) = 0;
  void PushButton2_Action(gui::PushButton& sender);

 protected:
  // `design`: the controls in the order of their creation (the question's text and places).
  explicit DeletionSheet(std::span<const ControlRow> design) : design_(design) {}
  void Layout() override;
  void CreateControls() override;

 private:
  std::span<const ControlRow> design_;
};

}  // namespace keyboard
