/*
 * Keeps the rows, their selected flags and the scroll offset, and turns presses into selection.
 * The flag lives in each row, so it travels with the row on insertion and removal, and ListIndex()
 * finds it by scanning. Row edits end in Changed(); selection changes end in SelectionChanged(),
 * which raises Change after the rows hold their new state.
 */
#include "gui/list_box.h"

#include <algorithm>

namespace gui {

void ListBox::AddRow(const std::string& text) {
  AddRow(std::vector<std::string>{text});
}

void ListBox::AddRow(const std::vector<std::string>& cells) {
  rows_.push_back({cells, false});
  Changed();
}

void ListBox::InsertRow(int row, const std::string& text) {
  if (row < 0) row = 0;
  if (row > ListCount()) row = ListCount();
  rows_.insert(rows_.begin() + row, Row{{text}, false});
  Changed();
}

void ListBox::RemoveRow(int row) {
  if (row < 0 || row >= ListCount()) return;
  // The flag has to be read before the row is erased.
  bool was_selected = rows_[row].selected;
  rows_.erase(rows_.begin() + row);
  // Stores the offset bounded to the shorter list: with 4 rows visible, going from 10 rows to 9
  // turns 6 into 5.
  scroll_ = ScrollPosition();
  Changed();
  if (was_selected) SelectionChanged();
}

void ListBox::DeleteAllRows() {
  bool had_selection = SelCount() > 0;
  rows_.clear();
  scroll_ = 0;
  Changed();
  if (had_selection) SelectionChanged();
}

std::string ListBox::Cell(int row, int column) const {
  if (row < 0 || row >= ListCount() || column < 0) return "";
  auto& cells = rows_[row].cells;
  return column < static_cast<int>(cells.size()) ? cells[column] : "";
}

void ListBox::SetCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= ListCount() || column < 0) return;
  auto& cells = rows_[row].cells;
  // A short row grows with empty cells up to the column written.
  if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
  cells[column] = text;
  Changed();
}

int ListBox::ListIndex() const {
  for (int i = 0; i < ListCount(); ++i) {
    if (rows_[i].selected) return i;
  }
  return -1;
}

void ListBox::SetListIndex(int row) {
  bool changed = false;
  for (int i = 0; i < ListCount(); ++i) {
    bool want = i == row;
    if (rows_[i].selected != want) {
      rows_[i].selected = want;
      changed = true;
    }
  }
  // Selecting the row that is already the sole selection neither raises Change nor scrolls.
  if (!changed) return;
  // A row selected from code comes into view.
  if (row >= 0 && row < ListCount()) {
    const int visible = std::max(VisibleRowCount(), 1);
    if (row < ScrollPosition()) SetScrollPosition(row);
    // With 5 rows visible from 0, selecting row 9 scrolls to 5, which shows rows 5 to 9.
    if (row >= ScrollPosition() + visible) SetScrollPosition(row - visible + 1);
  }
  SelectionChanged();
}

bool ListBox::Selected(int row) const {
  return row >= 0 && row < ListCount() && rows_[row].selected;
}

void ListBox::SetSelected(int row, bool selected) {
  if (row < 0 || row >= ListCount() || rows_[row].selected == selected) return;
  // In single mode, SetListIndex() also clears the other rows.
  if (selected && SelectionType() == 0) {
    SetListIndex(row);
    return;
  }
  rows_[row].selected = selected;
  SelectionChanged();
}

int ListBox::SelCount() const {
  int n = 0;
  for (auto& r : rows_) n += r.selected;
  return n;
}

std::string ListBox::Text() const {
  return List(ListIndex());
}

int ListBox::VisibleRowCount() const {
  return std::max(Height(), 0) / RowHeight();
}

int ListBox::MaxScrollPosition() const {
  return std::max(ListCount() - VisibleRowCount(), 0);
}

// Bounded again when read: a list made taller shows no gap below its last row.
int ListBox::ScrollPosition() const {
  return std::clamp(scroll_, 0, MaxScrollPosition());
}

void ListBox::SetScrollPosition(int row) {
  const int before = ScrollPosition();
  scroll_ = std::clamp(row, 0, MaxScrollPosition());
  if (scroll_ != before) Changed();
}

int ListBox::RowFromY(int y) const {
  if (y < 0 || y >= Height()) return -1;
  // A partly shown last row counts too: at height 50, row height 20 and scroll 3, y 45 gives row
  // 5.
  int row = ScrollPosition() + y / RowHeight();
  return row < ListCount() ? row : -1;
}

// Answering true keeps MouseRouter from following the release with Clicked().
bool ListBox::Pressed(int x, int y) {
  int row = RowFromY(y);
  if (row < 0) return true;
  int col_width = ColumnCount() > 0 ? Width() / ColumnCount() : Width();
  // Division leaves spare pixels at the right: width 100 in 3 columns gives 33 each, so x 99
  // computes column 3 and is held to 2.
  int column = col_width > 0 ? std::min(x / col_width, ColumnCount() - 1) : 0;
  EventArgs args;
  args.row = row;
  args.column = column;
  args.x = x - column * col_width;
  args.y = y % RowHeight();
  if (!Raise("CellClick", args)) SetListIndex(row);
  return true;
}

void ListBox::SelectionChanged() {
  Changed();
  Raise("Change");
}

}  // namespace gui
