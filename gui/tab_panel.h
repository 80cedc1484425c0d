#pragma once
#include <string>
#include <vector>

#include "gui/control.h"

namespace gui {

// A tab panel: pages with captions; the controls put on a page (RectControl::SetPanel) are shown
// only while that page is the one showing. Value is the showing page, from 0. A click on a tab
// (or Value set from code) changes the page and raises Change.
class TabPanel : public RectControl {
 public:
  GUI_PROPERTY(double, TextSize, 12)
  GUI_PROPERTY(std::string, TextFont, "System")

 public:
  void AppendTab(const std::string& caption);
  int PanelCount() const { return static_cast<int>(captions_.size()); }
  std::string Caption(int page) const;
  void SetCaption(int page, const std::string& caption);

  int Value() const { return value_; }
  void SetValue(int page);

  // The user clicks the tab of `page`.
  void UserSelect(int page) { SetValue(page); }

 private:
  std::vector<std::string> captions_;
  int value_ = 0;
};

}  // namespace gui
