/*
 * Builds one dialog control from one DialogRow. Make allocates the object for the row's kind, the
 * window takes it under the row's name, and Design applies position, text and class settings
 * through a second switch on the same kind. Handlers are not bound here: the CreateDialogControls
 * template does that after CreateDialogControl returns, so no handler of the table is attached
 * while the design values change.
 */
#include "keyboard/construction/dialog_rows.h"

#include <memory>

#include "gui/bevel_button.h"
#include "gui/canvas.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/push_button.h"
#include "gui/static_text.h"

namespace keyboard {
namespace {

constexpr gui::Color kBlack{0, 0, 0};

// Rows have no bits for hidden or disabled, so each control starts out visible and enabled.
void Place(const DialogRow& row, gui::RectControl& c) {
  c.SetBounds(row.left, row.top, row.width, row.height);
  c.SetVisible(true);
  c.SetEnabled(true);
  c.SetHelpTag(row.help);
}

// The class library's StaticText alignment: 1 left, 2 centre, 3 right.
int Alignment(unsigned design) {
  // The first matching bit wins, in the order centre, right, left: TextCentre with TextRight gives
  // 2. A row with none of them gives 0, which is distinct from the explicit left, 1.
  if (design & TextCentre) return 2;
  if (design & TextRight) return 3;
  if (design & TextLeft) return 1;
  return 0;
}

std::unique_ptr<gui::Control> Make(const DialogRow& row) {
  switch (row.kind) {
    case DialogKind::StaticText:
      return std::make_unique<gui::StaticText>();
    case DialogKind::EditField:
      return std::make_unique<gui::EditField>();
    case DialogKind::PushButton:
      return std::make_unique<gui::PushButton>();
    case DialogKind::BevelButton:
      return std::make_unique<gui::BevelButton>();
    case DialogKind::ListBox:
      return std::make_unique<gui::ListBox>();
    case DialogKind::Canvas:
      return std::make_unique<gui::Canvas>();
  }
  // Reached only by a value outside DialogKind.
  return nullptr;
}

// The casts are unchecked and rely on Make having created the class named in the same case.
void Design(const DialogRow& row, gui::Control& control) {
  switch (row.kind) {
    case DialogKind::StaticText: {
      auto& t = static_cast<gui::StaticText&>(control);
      Place(row, t);
      t.SetText(row.text);
      t.SetTextAlign(Alignment(row.design));
      t.SetTextFont("System");
      t.SetTextSize(row.text_size);
      t.SetTextColor(kBlack);
      break;
    }
    case DialogKind::EditField: {
      auto& f = static_cast<gui::EditField&>(control);
      Place(row, f);
      // ManyLines also brings the vertical scroll bar, while styled text depends on its own bit,
      // KeepsStyles.
      bool many = row.design & ManyLines;
      f.SetMultiLine(many);
      f.SetStyled(row.design & KeepsStyles);
      f.SetScrollBarVertical(many);
      f.SetBorder(true);
      f.SetAcceptFocus(true);
      f.SetTextFont("System");
      f.SetTextSize(row.text_size);
      f.SetTextColor(kBlack);
      f.SetText(row.text);
      break;
    }
    case DialogKind::PushButton: {
      auto& b = static_cast<gui::PushButton&>(control);
      Place(row, b);
      b.SetCaption(row.text);
      b.SetDefault(row.design & DefaultButton);
      b.SetCancel(false);
      b.SetTextFont("System");
      b.SetTextSize(row.text_size);
      break;
    }
    case DialogKind::BevelButton: {
      auto& b = static_cast<gui::BevelButton&>(control);
      Place(row, b);
      b.SetCaption(row.text);
      b.SetButtonType(0);
      b.SetHasMenu(0);
      b.SetTextFont("System");
      b.SetTextSize(row.text_size);
      break;
    }
    case DialogKind::ListBox: {
      auto& l = static_cast<gui::ListBox&>(control);
      Place(row, l);
      l.SetColumnCount(1);
      l.SetSelectionType(0);
      l.SetTextFont("System");
      l.SetTextSize(row.text_size);
      break;
    }
    case DialogKind::Canvas:
      Place(row, static_cast<gui::Canvas&>(control));
      break;
  }
}

}  // namespace

gui::Control& CreateDialogControl(gui::Window& window, const DialogRow& row) {
  gui::Control& c = window.Add(Make(row), row.name);
  Design(row, c);
  return c;
}

}  // namespace keyboard
