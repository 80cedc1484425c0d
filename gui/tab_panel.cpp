/*
 * Keeps a tab panel's captions and its showing page. The caption list alone sets how many pages
 * exist, and indices outside it are ignored or read as an empty caption.
 */
#include "gui/tab_panel.h"

namespace gui {

void TabPanel::AppendTab(const std::string& caption) {
  captions_.push_back(caption);
  Changed();
}

std::string TabPanel::Caption(int page) const {
  if (page < 0 || page >= PanelCount()) return "";
  return captions_[page];
}

void TabPanel::SetCaption(int page, const std::string& caption) {
  if (page < 0 || page >= PanelCount()) return;
  captions_[page] = caption;
  Changed();
}

void TabPanel::SetValue(int page) {
  if (page < 0 || page >= PanelCount() || page == value_) return;
  // Stored before Change is raised, so a handler reads the new page.
  value_ = page;
  Changed();
  Raise("Change");
}

}  // namespace gui
