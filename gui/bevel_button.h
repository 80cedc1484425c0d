#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/control.h"
#include "gui/picture.h"

namespace gui {

// How a caption reads on screen: a lone "&" marks a mnemonic and is not shown, "&&" shows one "&".
std::string MnemonicDisplay(const std::string& caption);

// A bevel button. ButtonType 0 is a plain button; 1 toggles Value at every completed click, before
// Action runs. Setting Value from code raises nothing. HasMenu other than 0 gives the button a
// pop-up menu of rows: a press that no MouseDown handler takes over pops it up, and choosing a row
// sets MenuValue and raises Action (a dismissed menu raises nothing).
class BevelButton : public RectControl {
 public:
  GUI_PROPERTY(std::string, Caption, "")
  GUI_PROPERTY(int, ButtonType, 0)
  GUI_PROPERTY(std::shared_ptr<Picture>, Icon, nullptr)
  GUI_PROPERTY(int, IconAlign, 0)
  GUI_PROPERTY(int, Bevel, 0)
  GUI_PROPERTY(int, CaptionAlign, 3)
  GUI_PROPERTY(int, CaptionPlacement, 1)
  GUI_PROPERTY(int, CaptionDelta, 0)
  GUI_PROPERTY(std::string, TextFont, "System")
  GUI_PROPERTY(double, TextSize, 12)
  GUI_PROPERTY(bool, Bold, false)
  GUI_PROPERTY(bool, Italic, false)
  GUI_PROPERTY(bool, Underline, false)
  GUI_PROPERTY(int, HasMenu, 0)

 public:
  std::string DisplayCaption() const { return MnemonicDisplay(Caption()); }

  bool Value() const { return value_; }
  void SetValue(bool v);

  // The pop-up menu: rows numbered from 0; a separator takes a number like any row.
  void AddRow(const std::string& text);
  void AddSeparator();
  void DeleteAllRows();
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The text of a row ("" out of range); a separator reads "-".
  std::string List(int row) const;
  bool IsSeparator(int row) const;
  // The row chosen last, -1 before any choice.
  int MenuValue() const { return menu_value_; }
  void SetMenuValue(int row) { menu_value_ = row; }

  bool Pressed(int x, int y) override;
  void Clicked(int x, int y) override;

 private:
  struct Row {
    std::string text;
    bool separator;
  };
  bool value_ = false;
  std::vector<Row> rows_;
  int menu_value_ = -1;
};

}  // namespace gui
