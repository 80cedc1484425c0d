#pragma once
#include <string>
#include <vector>

#include "gui/color.h"
#include "gui/control.h"

namespace gui {

// The style of a stretch of text.
struct TextStyle {
  std::string font = "System";
  double size = 12;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Color color;
  bool operator==(const TextStyle&) const = default;
};

// The largest text size the library draws (in pixels) and reads back from a styled text file;
// larger ones are drawn at this size and read from a file as the field's own size.
constexpr double kLargestTextSize = 1000;

// A stretch of text in one style. Styled text is a list of runs; neighbouring runs differ.
struct StyleRun {
  std::string text;  // UTF-8
  TextStyle style;
  bool operator==(const StyleRun&) const = default;
};

// A text field, single or multi-line, plain or styled. Positions (SelStart, SelLength) count
// characters, not bytes. The Sel* style properties read the style of the first selected character
// (of the character before the caret when nothing is selected) and apply to every selected
// character; with nothing selected they set the style of what is typed next. TextChange runs
// whenever Text changes, from code too.
class EditField : public RectControl {
 public:
  GUI_PROPERTY(bool, MultiLine, false)
  GUI_PROPERTY(bool, Styled, false)
  GUI_PROPERTY(bool, ReadOnly, false)
  GUI_PROPERTY(bool, Password, false)
  GUI_PROPERTY(bool, AcceptTabs, false)
  GUI_PROPERTY(bool, Border, true)
  GUI_PROPERTY(bool, ScrollBarVertical, false)
  GUI_PROPERTY(bool, ScrollBarHorizontal, false)
  GUI_PROPERTY(bool, UseFocusRing, true)
  GUI_PROPERTY(Color, BackColor, (Color{255, 255, 255}))
  GUI_PROPERTY(int, Alignment, 0)

 public:
  // The field's own style: what new text gets and what plain fields show.
  const std::string& TextFont() const { return base_.font; }
  void SetTextFont(const std::string& f);
  double TextSize() const { return base_.size; }
  void SetTextSize(double s);
  bool Bold() const { return base_.bold; }
  void SetBold(bool b);
  bool Italic() const { return base_.italic; }
  void SetItalic(bool b);
  bool Underline() const { return base_.underline; }
  void SetUnderline(bool b);
  Color TextColor() const { return base_.color; }
  void SetTextColor(Color c);

  std::string Text() const;
  // Replaces the whole text in the field's own style; the caret goes to the end.
  void SetText(const std::string& text);
  int Length() const { return static_cast<int>(chars_.size()); }

  std::vector<StyleRun> StyledText() const;
  // Replaces the whole text and its styles.
  void SetStyledText(const std::vector<StyleRun>& runs);

  int SelStart() const { return sel_start_; }
  void SetSelStart(int pos);
  int SelLength() const { return sel_length_; }
  void SetSelLength(int len);
  std::string SelText() const;
  // Replaces the selection (inserts at the caret) in the typing style; the caret follows it.
  void SetSelText(const std::string& text);
  void SelectAll();

  bool SelBold() const { return SelStyle().bold; }
  void SetSelBold(bool v);
  bool SelItalic() const { return SelStyle().italic; }
  void SetSelItalic(bool v);
  bool SelUnderline() const { return SelStyle().underline; }
  void SetSelUnderline(bool v);
  std::string SelTextFont() const { return SelStyle().font; }
  void SetSelTextFont(const std::string& v);
  double SelTextSize() const { return SelStyle().size; }
  void SetSelTextSize(double v);

  // The user types text at the caret (replacing the selection).
  void UserType(const std::string& text) { SetSelText(text); }

 private:
  TextStyle SelStyle() const;
  template <class F>
  void StyleSelection(F&& change);
  void TextChanged();

  TextStyle base_{"System", 12, false, false, false, {}};
  std::u32string chars_;
  std::vector<TextStyle> styles_;  // one per character
  TextStyle typing_;
  bool typing_set_ = false;
  int sel_start_ = 0;
  int sel_length_ = 0;
};

}  // namespace gui
