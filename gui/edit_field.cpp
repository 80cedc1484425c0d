/*
 * Holds text as UTF-32 characters with one style for each, converting to and from UTF-8 at the
 * public methods. Text edits must keep chars_ and styles_ the same length and the selection inside
 * the text. A style chosen at the caret waits in typing_ until an edit or a selection change drops
 * it.
 */
#include "gui/edit_field.h"

#include <algorithm>

#include "gui/utf8.h"

namespace gui {

void EditField::SetTextFont(const std::string& f) {
  base_.font = f;
  Changed();
}
void EditField::SetTextSize(double s) {
  base_.size = s;
  Changed();
}
void EditField::SetBold(bool b) {
  base_.bold = b;
  Changed();
}
void EditField::SetItalic(bool b) {
  base_.italic = b;
  Changed();
}
void EditField::SetUnderline(bool b) {
  base_.underline = b;
  Changed();
}
void EditField::SetTextColor(Color c) {
  base_.color = c;
  Changed();
}

std::string EditField::Text() const {
  return EncodeUtf8(chars_);
}

void EditField::TextChanged() {
  Changed();
  Raise("TextChange");
}

void EditField::SetText(const std::string& text) {
  std::u32string next = DecodeUtf8(text);
  // Compared before the move takes next's contents. Equal text still resets styles and caret, but
  // raises no TextChange.
  bool same = next == chars_;
  chars_ = std::move(next);
  styles_.assign(chars_.size(), base_);
  typing_set_ = false;
  sel_start_ = Length();
  sel_length_ = 0;
  if (!same) TextChanged();
}

std::vector<StyleRun> EditField::StyledText() const {
  std::vector<StyleRun> runs;
  for (size_t i = 0; i < chars_.size();) {
    // Extends j to the first character of another style: "abc" with only c bold gives the runs
    // "ab" and "c".
    size_t j = i + 1;
    while (j < chars_.size() && styles_[j] == styles_[i]) ++j;
    runs.push_back({EncodeUtf8(chars_.substr(i, j - i)), styles_[i]});
    i = j;
  }
  return runs;
}

void EditField::SetStyledText(const std::vector<StyleRun>& runs) {
  std::u32string before = chars_;
  chars_.clear();
  styles_.clear();
  for (auto& run : runs) {
    std::u32string part = DecodeUtf8(run.text);
    chars_ += part;
    styles_.insert(styles_.end(), part.size(), run.style);
  }
  typing_set_ = false;
  sel_start_ = Length();
  sel_length_ = 0;
  Changed();
  // New styles on the same characters don't count as a text change.
  if (before != chars_) Raise("TextChange");
}

void EditField::SetSelStart(int pos) {
  sel_start_ = std::clamp(pos, 0, Length());
  // With 10 characters and 5 selected, moving the start to 8 cuts the selection to 2.
  sel_length_ = std::min(sel_length_, Length() - sel_start_);
  typing_set_ = false;
  Changed();
}

void EditField::SetSelLength(int len) {
  sel_length_ = std::clamp(len, 0, Length() - sel_start_);
  typing_set_ = false;
  Changed();
}

void EditField::SelectAll() {
  sel_start_ = 0;
  sel_length_ = Length();
  typing_set_ = false;
  Changed();
}

std::string EditField::SelText() const {
  return EncodeUtf8(chars_.substr(sel_start_, sel_length_));
}

TextStyle EditField::SelStyle() const {
  if (sel_length_ > 0) return styles_[sel_start_];
  // At a caret, a style set for typing wins over the preceding character's; at the start of the
  // text the field's own style is the fallback.
  if (typing_set_) return typing_;
  if (sel_start_ > 0) return styles_[sel_start_ - 1];
  return base_;
}

void EditField::SetSelText(const std::string& text) {
  // Read before the edit, because the character that supplies the style may be among those
  // replaced.
  TextStyle style = SelStyle();
  std::u32string part = DecodeUtf8(text);
  chars_.replace(sel_start_, sel_length_, part);
  styles_.erase(styles_.begin() + sel_start_, styles_.begin() + sel_start_ + sel_length_);
  styles_.insert(styles_.begin() + sel_start_, part.size(), style);
  // Replacing 2 characters at position 3 with 5 new ones leaves the caret at 8.
  sel_start_ += static_cast<int>(part.size());
  sel_length_ = 0;
  typing_set_ = false;
  TextChanged();
}

template <class F>
void EditField::StyleSelection(F&& change) {
  if (sel_length_ == 0) {
    // Starts from the style in effect, so changes add up: setting bold and then italic at a caret
    // types text with both.
    typing_ = SelStyle();
    change(typing_);
    typing_set_ = true;
    return;
  }
  // Changes one attribute per character, so a selection of mixed fonts keeps them when made bold.
  for (int i = sel_start_; i < sel_start_ + sel_length_; ++i) change(styles_[i]);
  Changed();
}

void EditField::SetSelBold(bool v) {
  StyleSelection([v](TextStyle& s) { s.bold = v; });
}
void EditField::SetSelItalic(bool v) {
  StyleSelection([v](TextStyle& s) { s.italic = v; });
}
void EditField::SetSelUnderline(bool v) {
  StyleSelection([v](TextStyle& s) { s.underline = v; });
}
void EditField::SetSelTextFont(const std::string& v) {
  StyleSelection([&v](TextStyle& s) { s.font = v; });
}
void EditField::SetSelTextSize(double v) {
  StyleSelection([v](TextStyle& s) { s.size = v; });
}

}  // namespace gui
