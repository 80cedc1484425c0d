#pragma once
#include <string>
#include <vector>

#include "gui/control.h"

namespace gui {

// A list of rows of text cells. ListIndex is the first selected row (-1 when none). Every change
// of the selection, by a click or from code, raises Change. A click on a row first raises
// CellClick(row, column, x, y) as the button goes down; when that answers False the press selects
// the row. Rows that do not fit are reached by scrolling: ScrollPosition is the row shown at the
// top, from 0 to the last position that still fills the list (the wheel and the scroll bar set it).
class ListBox : public RectControl {
 public:
  GUI_PROPERTY(int, ColumnCount, 1)
  GUI_PROPERTY(int, SelectionType, 0)  // 0 single, 1 multiple
  GUI_PROPERTY(int, DefaultRowHeight, 20)
  GUI_PROPERTY(std::string, TextFont, "System")
  GUI_PROPERTY(double, TextSize, 12)

 public:
  void AddRow(const std::string& text);
  void AddRow(const std::vector<std::string>& cells);
  void InsertRow(int row, const std::string& text);
  void RemoveRow(int row);
  void DeleteAllRows();
  int ListCount() const { return static_cast<int>(rows_.size()); }
  std::string List(int row) const { return Cell(row, 0); }
  std::string Cell(int row, int column) const;
  void SetCell(int row, int column, const std::string& text);

  int ListIndex() const;
  // Selects exactly `row` (-1 clears the selection).
  void SetListIndex(int row);
  bool Selected(int row) const;
  void SetSelected(int row, bool selected);
  int SelCount() const;
  // The text of the selected row ("" when none).
  std::string Text() const;

  // The row at the top, and the rows that fit whole below it.
  int ScrollPosition() const;
  // Scrolls to show `row` at the top, kept within 0 and the last position that fills the list.
  void SetScrollPosition(int row);
  int VisibleRowCount() const;

  // The row under y in control coordinates, counted from the row at the top (-1 when none).
  int RowFromY(int y) const;
  bool Pressed(int x, int y) override;

 private:
  struct Row {
    std::vector<std::string> cells;
    bool selected = false;
  };
  void SelectionChanged();
  int RowHeight() const { return DefaultRowHeight() > 0 ? DefaultRowHeight() : 1; }
  int MaxScrollPosition() const;
  std::vector<Row> rows_;
  int scroll_ = 0;
};

}  // namespace gui
