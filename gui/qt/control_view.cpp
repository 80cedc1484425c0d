/*
 * Shows the model's controls as Qt widgets and carries the user's changes back to the model.
 * MakeControlWidget picks the widget for a control and connects its signals; SyncControlWidget
 * then writes the model's values into it, and must be given the widget made for that same control,
 * since most of its casts are unchecked. During that write a Syncing guard marks the widget, and
 * the slider and multi-line text handlers ignore signals while the mark is set. Text positions are
 * converted between the model's characters and Qt's UTF-16 units in both directions.
 */
#include "gui/qt/control_view.h"

#include <QBuffer>
#include <QByteArray>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/bevel_button.h"
#include "gui/canvas.h"
#include "gui/check_box.h"
#include "gui/disclosure_triangle.h"
#include "gui/edit_field.h"
#include "gui/image_well.h"
#include "gui/list_box.h"
#include "gui/push_button.h"
#include "gui/separator.h"
#include "gui/slider.h"
#include "gui/static_text.h"
#include "gui/tab_panel.h"

namespace gui::qt {

namespace {

// Set while the model's values are written into a widget, so its change signals are not taken
// for the user's.
const char* const kSyncing = "qbSyncing";
constexpr int kDefaultPixelSize = 12;  // what a design's default size (0) stands for

// Written as !(size > 0) so that NaN gets the default too, along with zero and negative sizes.
// Others are rounded and kept from 1 to the largest size: 12.4 gives 12, and 0.3 rounds to 0 and
// is raised to 1.
int PixelSize(double size) {
  if (!(size > 0)) return kDefaultPixelSize;
  return static_cast<int>(std::clamp(std::lround(size), 1L, std::lround(kLargestTextSize)));
}
// The property that holds the address of the picture a widget shows, so that SetPixmap can tell
// whether it changed.
const char* const kPicture = "qbPicture";
// A text run's size as the model gave it, beside the whole pixel size it is drawn at.
constexpr int kModelSize = QTextFormat::UserProperty + 1;

// The mark lasts as long as the guard, whichever way the scope is left. It is a flag, not a count:
// a second guard on the same widget would clear it for the first when it ends.
struct Syncing {
  explicit Syncing(QWidget& w) : w_(w) { w_.setProperty(kSyncing, true); }
  ~Syncing() { w_.setProperty(kSyncing, false); }
  QWidget& w_;
};
// A widget that was never marked has no such property, and the invalid value reads as false.
bool IsSyncing(const QObject* w) {
  return w->property(kSyncing).toBool();
}

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QColor ColorOf(Color c) {
  return QColor(c.red, c.green, c.blue);
}

}  // namespace

// The byte array borrows the picture's bytes instead of copying them, which works because the
// decoding is finished before the function returns. Bytes that Qt cannot decode give a null
// pixmap.
QPixmap PixmapOf(const Picture& picture) {
  QByteArray bytes = QByteArray::fromRawData(picture.Bytes().data(),
                                             static_cast<qsizetype>(picture.Bytes().size()));
  QBuffer device(&bytes);
  QImageReader reader(&device, QByteArray::fromStdString(picture.Format()));
  // Left to guess, Qt asks every image plugin it has, even about a format it names.
  reader.setAutoDetectImageFormat(picture.Format().empty());
  return QPixmap::fromImage(reader.read());
}

namespace {

// Decodes a picture once per widget and picture.
void SetPixmap(QWidget& w, const std::shared_ptr<Picture>& picture,
               const std::function<void(const QPixmap&)>& apply) {
  auto key = static_cast<qulonglong>(reinterpret_cast<quintptr>(picture.get()));
  // No picture has the key 0, which is also what a property never set reads as. isValid() tells
  // the two apart, so the first call applies an empty pixmap even when there is no picture.
  if (w.property(kPicture).toULongLong() == key && w.property(kPicture).isValid()) return;
  w.setProperty(kPicture, key);
  apply(picture ? PixmapOf(*picture) : QPixmap());
}

// Character positions (what the model counts) from UTF-16 positions (what Qt counts).
int CharsBefore(const QString& text, int utf16_pos) {
  // toUcs4 makes one character of a surrogate pair: in a letter followed by an emoji, UTF-16
  // position 3 is character position 2.
  return static_cast<int>(text.left(utf16_pos).toUcs4().size());
}
// The inverse of CharsBefore: 2 characters of a letter and an emoji are 1 + 2 = 3 units. A count
// past the end stops at the end, and a negative one gives 0.
int Utf16Before(const QString& text, int chars) {
  int pos = 0;
  for (int n = 0; n < chars && pos < text.size(); ++n)
    pos += text.at(pos).isHighSurrogate() ? 2 : 1;
  // A lone high surrogate at the very end would carry the position one past the text.
  return std::min<int>(pos, static_cast<int>(text.size()));
}

// A canvas replays what its Paint handler drew last; the first time it is drawn, the handler is
// asked to paint (as the platform asks a window for its drawing), and again whenever the model
// refreshes it.
class CanvasView : public QWidget {
 public:
  CanvasView(Canvas& canvas, QWidget* parent) : QWidget(parent), canvas_(canvas) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!canvas_.LastPaint()) canvas_.Refresh();
    QPainter p(this);
    if (auto backdrop = canvas_.Backdrop()) p.drawPixmap(0, 0, PixmapOf(*backdrop));
    // Asked for again after the Refresh above; if there is still nothing painted, only the
    // backdrop shows.
    const Graphics* g = canvas_.LastPaint();
    if (!g) return;
    // Replayed in the order they were drawn, so that later operations cover earlier ones.
    for (const auto& op : g->Ops()) {
      QColor c = ColorOf(op.color);
      switch (op.kind) {
        case Graphics::Op::FillRect:
          p.fillRect(op.x, op.y, op.width, op.height, c);
          break;
        case Graphics::Op::DrawRect:
          p.setPen(c);
          // Qt's outline reaches one pixel beyond the width and height given. With 1 taken off, a
          // rectangle 10 wide at x = 0 covers columns 0 to 9, the same as FillRect.
          p.drawRect(op.x, op.y, op.width - 1, op.height - 1);
          break;
        case Graphics::Op::DrawLine:
          p.setPen(c);
          // For a line, the width and height fields are used as the x and y of its end point, not
          // as an extent.
          p.drawLine(op.x, op.y, op.width, op.height);
          break;
        case Graphics::Op::DrawText:
          p.setPen(c);
          // Qt takes y as the baseline of the text, not its top.
          p.drawText(op.x, op.y, Q(op.text));
          break;
        case Graphics::Op::DrawPicture:
          if (op.picture) p.drawPixmap(op.x, op.y, PixmapOf(*op.picture));
          break;
      }
    }
  }

 private:
  Canvas& canvas_;
};

// A tab panel: the tabs on top, a box below. The pointer goes to the window, which asks the bar
// which tab lies under a press.
class TabPanelView : public QFrame {
 public:
  explicit TabPanelView(QWidget* parent) : QFrame(parent), bar_(new QTabBar(this)) {
    setFrameShape(QFrame::StyledPanel);
    bar_->setDrawBase(false);
    bar_->setFocusPolicy(Qt::NoFocus);
    // As a child widget the bar would otherwise take the press itself, and the window would not
    // hear of it.
    bar_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  QTabBar& Bar() const { return *bar_; }

 private:
  QTabBar* bar_;
};

// A list's rows let the pointer through to the window, where the model finds the row under it
// counted from the row at the top; its scroll bar and the wheel over it scroll it a row at a time,
// and tell the model which row is now at the top.
class ListView : public QTreeWidget {
 public:
  ListView(ListBox& list, QWidget* parent) : QTreeWidget(parent), list_(list) {
    // Scrolling by item makes the bar's value a row number, which is what the model's
    // ScrollPosition is compared with.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMouseTracking(true);  // the pointer's moves over the rows reach the window too
    setFocusPolicy(Qt::NoFocus);
    // The user's actions only: a bar bounded anew while Qt lays the rows out is not one.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this](int) { list_.SetScrollPosition(verticalScrollBar()->sliderPosition()); });
  }
  // Setting the value triggers no slider action, so this does not come back to the model through
  // the connection above. The bar limits the value to its current range.
  void ShowScrollPosition() { verticalScrollBar()->setValue(list_.ScrollPosition()); }

 protected:
  // Qt bounds the bar again whenever it lays the rows out: the model's row goes back on top.
  void updateGeometries() override {
    QTreeWidget::updateGeometries();
    ShowScrollPosition();
  }
  bool event(QEvent* e) override {
    // A scroll area expects the wheel at its viewport, which here lets the mouse through. The
    // wheel arrives at the tree itself and is handed on to wheelEvent directly.
    if (e->type() == QEvent::Wheel) {
      wheelEvent(static_cast<QWheelEvent*>(e));
      return true;
    }
    return QTreeWidget::event(e);
  }

 private:
  ListBox& list_;
};

// Rebuilds the whole document from the model's runs. It has to run under a Syncing guard, or
// textChanged would send the half-built text back to the model. The caret and selection are lost,
// so the caller sets them afterwards.
void SyncEditText(EditField& field, QTextEdit& edit) {
  std::vector<StyleRun> runs = field.StyledText();
  QTextDocument* doc = edit.document();
  doc->clear();
  QTextCursor cursor(doc);
  for (const StyleRun& run : runs) {
    QTextCharFormat f;
    f.setFont(CaptionFont(edit.font(), run.style.font, run.style.size, run.style.bold,
                          run.style.italic, run.style.underline));
    f.setProperty(kModelSize, run.style.size);  // drawn in whole pixels, kept as the model has it
    f.setForeground(ColorOf(run.style.color));
    cursor.insertText(Q(run.text), f);
  }
}

// The user's text as the model's styled runs.
std::vector<StyleRun> RunsOf(const QTextEdit& edit) {
  std::vector<StyleRun> runs;
  // Neighbouring pieces of equal style are joined into one run, however Qt has split them, so that
  // the result can be compared with the model's runs.
  auto add = [&](const QString& text, const QTextCharFormat& f) {
    TextStyle s;
    QFont font = f.font();
    s.font = font.family().toStdString();
    // The stored model size comes first: a run of 12.4 is drawn at 12, and reading back 12 would
    // make the text look changed at every sync. A font whose size is not set in pixels reports -1
    // and gets the default.
    s.size = f.hasProperty(kModelSize) ? f.doubleProperty(kModelSize)
             : font.pixelSize() > 0    ? font.pixelSize()
                                       : kDefaultPixelSize;
    s.bold = font.bold();
    s.italic = font.italic();
    s.underline = font.underline();
    QColor c = f.foreground().color();
    s.color = Color{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
                    static_cast<uint8_t>(c.blue())};
    if (!runs.empty() && runs.back().style == s) {
      runs.back().text += text.toStdString();
    } else {
      runs.push_back({text.toStdString(), s});
    }
  };
  for (QTextBlock b = edit.document()->begin(); b.isValid(); b = b.next()) {
    // The break between blocks belongs to no fragment, so it is added before each block but the
    // first: two lines "a" and "b" give "a", "\n", "b", joined where their styles agree.
    if (b != edit.document()->begin()) add("\n", b.charFormat());
    for (auto it = b.begin(); !it.atEnd(); ++it)
      add(it.fragment().text(), it.fragment().charFormat());
  }
  return runs;
}

// Brings the model up to date after an edit in a multi-line field, with its styles only if the
// field is styled. The text goes in before the selection, so that the positions are set against
// the new text.
void UserEdited(EditField& field, QTextEdit& edit) {
  if (field.Styled()) {
    field.SetStyledText(RunsOf(edit));
  } else {
    field.SetText(edit.toPlainText().toStdString());
  }
  QString text = edit.toPlainText();
  QTextCursor c = edit.textCursor();
  int start = CharsBefore(text, c.selectionStart());
  field.SetSelStart(start);
  // Both ends are converted before subtracting, because a selected emoji is two units long for Qt
  // but one character for the model.
  field.SetSelLength(CharsBefore(text, c.selectionEnd()) - start);
}

}  // namespace

// The designs' geometry takes a caption's size in pixels: a point size would grow with the
// screen's dpi (by about 1.4 at the usual 96-100) and no longer fit the controls drawn for it.
QFont CaptionFont(const QFont& base, const std::string& family, double size, bool bold, bool italic,
                  bool underline) {
  QFont f = base;
  // "System" and an empty name keep the family of the base font.
  if (family != "System" && !family.empty()) f.setFamily(Q(family));
  f.setPixelSize(PixelSize(size));
  f.setBold(bold);
  f.setItalic(italic);
  f.setUnderline(underline);
  return f;
}

// Qt's buttons and tabs take a single & as the mark of a shortcut key and hide it. Doubled, it is
// shown: "Save & Quit" is passed as "Save && Quit".
QString LiteralText(const std::string& shown) {
  return Q(shown).replace("&", "&&");
}

// Returns null for a bevel button and for a control of none of the kinds tested. The handlers hold
// plain pointers to the control, so it must outlive the widget's signals; each connection ends
// with its widget. The values are not filled in here, apart from the object name: that is left to
// SyncControlWidget.
QWidget* MakeControlWidget(Control& control, QWidget* parent) {
  QWidget* w = nullptr;
  // Stays true for widgets that only show state. They let the mouse through to the window, so a
  // check box, for one, does not toggle itself but follows the model at the next sync. Sliders,
  // edit fields and lists clear it and deal with input themselves.
  bool pointer_to_window = true;
  if (dynamic_cast<BevelButton*>(&control)) {
    return nullptr;  // drawn by its window, with the window's other bevel buttons
  } else if (dynamic_cast<PushButton*>(&control)) {
    w = new QPushButton(parent);
  } else if (dynamic_cast<CheckBox*>(&control)) {
    w = new QCheckBox(parent);
  } else if (auto* slider = dynamic_cast<Slider*>(&control)) {
    auto* s = new QSlider(parent);
    pointer_to_window = false;
    QObject::connect(s, &QSlider::valueChanged, s, [slider, s](int v) {
      // Without LiveScroll the values passed during a drag are held back, and sliderReleased
      // reports the final one. Changes by key or by a click in the groove come with the slider not
      // held down and pass at once.
      if (IsSyncing(s) || (s->isSliderDown() && !slider->LiveScroll())) return;
      slider->UserDrag({v});
    });
    QObject::connect(s, &QSlider::sliderReleased, s, [slider, s] {
      if (!IsSyncing(s)) slider->UserDrag({s->value()});
    });
    w = s;
  } else if (dynamic_cast<TabPanel*>(&control)) {
    w = new TabPanelView(parent);
  } else if (dynamic_cast<StaticText*>(&control)) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    w = label;
  } else if (dynamic_cast<Separator*>(&control)) {
    auto* line = new QFrame(parent);
    line->setFrameShadow(QFrame::Sunken);
    w = line;
  } else if (dynamic_cast<DisclosureTriangle*>(&control)) {
    auto* b = new QToolButton(parent);
    b->setAutoRaise(true);
    w = b;
  } else if (auto* field = dynamic_cast<EditField*>(&control)) {
    pointer_to_window = false;
    // The choice of widget is made once, here. SyncControlWidget goes by the widget's class and
    // does not ask MultiLine again.
    if (field->MultiLine()) {
      auto* edit = new QTextEdit(parent);
      QObject::connect(edit, &QTextEdit::textChanged, edit, [field, edit] {
        if (!IsSyncing(edit)) UserEdited(*field, *edit);
      });
      w = edit;
    } else {
      auto* edit = new QLineEdit(parent);
      // Unlike textChanged, textEdited is not emitted for setText, so no check for syncing is
      // needed here.
      QObject::connect(edit, &QLineEdit::textEdited, edit, [field, edit](const QString& text) {
        // Setting the text moves the model's caret to the end: the user's caret is read first.
        int caret = CharsBefore(text, edit->cursorPosition());
        field->SetText(text.toStdString());
        field->SetSelStart(caret);
      });
      w = edit;
    }
  } else if (auto* list = dynamic_cast<ListBox*>(&control)) {
    auto* tree = new ListView(*list, parent);
    pointer_to_window = false;
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setFrameShape(QFrame::NoFrame);
    // Spares Qt from measuring each row; it holds because the sync gives all rows the same height.
    tree->setUniformRowHeights(true);
    // Lets the sync mark the rows one by one without one selection clearing another.
    tree->setSelectionMode(QAbstractItemView::MultiSelection);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    w = tree;
  } else if (dynamic_cast<ImageWell*>(&control)) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    w = label;
  } else if (auto* canvas = dynamic_cast<Canvas*>(&control)) {
    w = new CanvasView(*canvas, parent);
  }
  if (!w) return nullptr;
  if (pointer_to_window) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    w->setFocusPolicy(Qt::NoFocus);
  }
  w->setObjectName(Q(control.Name()));
  return w;
}

// Can be called again after any change of the model. `pressed` comes from the caller because
// widgets that let the mouse through cannot know that they are held down. A control that is not a
// RectControl is left as it is.
void SyncControlWidget(Control& control, QWidget& w, bool pressed) {
  auto* rect = dynamic_cast<RectControl*>(&control);
  if (!rect) return;
  // Has to stand before the first write: setting a slider's value or rebuilding a text emits the
  // same signals as the user's own input.
  Syncing guard(w);
  w.setGeometry(rect->Left(), rect->Top(), std::max(rect->Width(), 0), std::max(rect->Height(), 0));
  w.setVisible(rect->Shown());
  w.setEnabled(rect->Enabled());
  if (!rect->HelpTag().empty()) w.setToolTip(Q(rect->HelpTag()));

  if (auto* p = dynamic_cast<PushButton*>(&control)) {
    auto& pb = static_cast<QPushButton&>(w);
    pb.setText(LiteralText(p->DisplayCaption()));
    pb.setFont(CaptionFont(w.parentWidget()->font(), p->TextFont(), p->TextSize(), p->Bold(),
                           p->Italic(), p->Underline()));
    pb.setDefault(p->Default());
    pb.setDown(pressed);
  } else if (auto* c = dynamic_cast<CheckBox*>(&control)) {
    auto& cb = static_cast<QCheckBox&>(w);
    cb.setText(LiteralText(c->Caption()));
    cb.setFont(CaptionFont(w.parentWidget()->font(), c->TextFont(), c->TextSize(), c->Bold(),
                           c->Italic(), c->Underline()));
    cb.setChecked(c->Value());
    cb.setDown(pressed);
  } else if (auto* s = dynamic_cast<Slider*>(&control)) {
    auto& qs = static_cast<QSlider&>(w);
    // The shape decides: 100 by 20 is horizontal, 20 by 100 vertical, and a square counts as
    // horizontal.
    qs.setOrientation(s->Width() >= s->Height() ? Qt::Horizontal : Qt::Vertical);
    // The range goes before the value, which Qt would otherwise limit to the old range.
    qs.setRange(s->Minimum(), s->Maximum());
    qs.setSingleStep(s->LineStep());
    qs.setPageStep(s->PageStep());
    qs.setTracking(true);
    // While the user holds the handle, the model may still have the old value (LiveScroll off),
    // and writing it would pull the handle back.
    if (!qs.isSliderDown()) qs.setValue(s->Value());
  } else if (auto* t = dynamic_cast<TabPanel*>(&control)) {
    auto& view = static_cast<TabPanelView&>(w);
    // Surplus tabs go from the end, then the remaining ones are renamed and missing ones added:
    // from 5 tabs to 3 panels, tabs 4 and 3 are removed and 0 to 2 kept.
    QTabBar& bar = view.Bar();
    while (bar.count() > t->PanelCount()) bar.removeTab(bar.count() - 1);
    for (int i = 0; i < t->PanelCount(); ++i) {
      QString caption = LiteralText(t->Caption(i));
      if (i < bar.count()) {
        bar.setTabText(i, caption);
      } else {
        bar.addTab(caption);
      }
    }
    bar.setFont(
        CaptionFont(w.parentWidget()->font(), t->TextFont(), t->TextSize(), false, false, false));
    bar.setCurrentIndex(t->Value());
    // Comes after the captions and the font, on which the height in the size hint depends.
    bar.setGeometry(0, 0, t->Width(), bar.sizeHint().height());
  } else if (auto* st = dynamic_cast<StaticText*>(&control)) {
    auto& label = static_cast<QLabel&>(w);
    // Lines of the designs' texts end in carriage returns.
    label.setText(Q(st->Text()).replace("\r\n", "\n").replace('\r', '\n'));
    label.setFont(CaptionFont(w.parentWidget()->font(), st->TextFont(), st->TextSize(), st->Bold(),
                              st->Italic(), st->Underline()));
    Qt::Alignment h = st->TextAlign() == 1   ? Qt::AlignHCenter
                      : st->TextAlign() == 2 ? Qt::AlignRight
                                             : Qt::AlignLeft;
    label.setAlignment(h | Qt::AlignVCenter);
    QPalette pal = label.palette();
    // Without a colour group this sets the role for all groups, so a disabled label keeps the
    // model's colour as well.
    pal.setColor(QPalette::WindowText, ColorOf(st->TextColor()));
    label.setPalette(pal);
  } else if (dynamic_cast<Separator*>(&control)) {
    static_cast<QFrame&>(w).setFrameShape(rect->Width() >= rect->Height() ? QFrame::HLine
                                                                          : QFrame::VLine);
  } else if (auto* d = dynamic_cast<DisclosureTriangle*>(&control)) {
    auto& tb = static_cast<QToolButton&>(w);
    // An open triangle points down whichever way it faces; Facing matters only for a closed one,
    // where 1 means left and other values right.
    tb.setArrowType(d->Value() ? Qt::DownArrow : d->Facing() == 1 ? Qt::LeftArrow : Qt::RightArrow);
    tb.setDown(pressed);
  } else if (auto* field = dynamic_cast<EditField*>(&control)) {
    QFont font = CaptionFont(w.parentWidget()->font(), field->TextFont(), field->TextSize(),
                             field->Bold(), field->Italic(), field->Underline());
    if (auto* line = dynamic_cast<QLineEdit*>(&w)) {
      line->setFont(font);
      line->setReadOnly(field->ReadOnly());
      line->setEchoMode(field->Password() ? QLineEdit::Password : QLineEdit::Normal);
      line->setFrame(field->Border());
      QString text = Q(field->Text());
      // Written only when different, as setText clears the undo history and the selection and
      // moves the caret to the end, which would disturb someone typing.
      if (line->text() != text) line->setText(text);
      // SelStart 1 and SelLength 1 on an emoji after one letter become 1 and 3, so Qt is given a
      // selection 2 units long.
      int start = Utf16Before(text, field->SelStart());
      int end = Utf16Before(text, field->SelStart() + field->SelLength());
      if (end > start) {
        line->setSelection(start, end - start);
      } else {
        line->setCursorPosition(start);
      }
    } else if (auto* edit = dynamic_cast<QTextEdit*>(&w)) {
      edit->setFont(font);
      edit->setReadOnly(field->ReadOnly());
      edit->setFrameShape(field->Border() ? QFrame::StyledPanel : QFrame::NoFrame);
      edit->setVerticalScrollBarPolicy(field->ScrollBarVertical() ? Qt::ScrollBarAsNeeded
                                                                  : Qt::ScrollBarAlwaysOff);
      // A rebuild drops the document's undo history, so it is done only when the runs or the plain
      // text differ from the model's. Right after the user's own edit they normally agree.
      if (RunsOf(*edit) != field->StyledText() ||
          edit->toPlainText().toStdString() != field->Text())
        SyncEditText(*field, *edit);
      QString text = edit->toPlainText();
      QTextCursor cursor = edit->textCursor();
      // The first call moves the caret and its anchor together; the second leaves the anchor
      // behind, and the text between them is selected. The cursor is taken after a possible
      // rebuild, so it fits the new text.
      cursor.setPosition(Utf16Before(text, field->SelStart()));
      cursor.setPosition(Utf16Before(text, field->SelStart() + field->SelLength()),
                         QTextCursor::KeepAnchor);
      edit->setTextCursor(cursor);
    }
    QPalette pal = w.palette();
    // Base is the role that text widgets fill their background with.
    pal.setColor(QPalette::Base, ColorOf(field->BackColor()));
    w.setPalette(pal);
  } else if (auto* list = dynamic_cast<ListBox*>(&control)) {
    auto& tree = static_cast<QTreeWidget&>(w);
    // At least one column, since the width is divided by this number below.
    int columns = std::max(list->ColumnCount(), 1);
    tree.setColumnCount(columns);
    tree.setFont(CaptionFont(w.parentWidget()->font(), list->TextFont(), list->TextSize(), false,
                             false, false));
    // takeTopLevelItem hands the item over to the caller, who has to delete it. Removing from the
    // end leaves the other items in place to be reused.
    while (tree.topLevelItemCount() > list->ListCount())
      delete tree.takeTopLevelItem(tree.topLevelItemCount() - 1);
    for (int r = 0; r < list->ListCount(); ++r) {
      QTreeWidgetItem* item = tree.topLevelItem(r);
      // An item made with the tree as its parent is appended to it. Rows before r exist by now, so
      // it becomes row r.
      if (!item) item = new QTreeWidgetItem(&tree);
      for (int c = 0; c < columns; ++c) item->setText(c, Q(list->Cell(r, c)));
      item->setSizeHint(0, QSize(0, list->DefaultRowHeight()));
      item->setSelected(list->Selected(r));
    }
    // The division rounds down: 100 pixels in 3 columns give 33 each, with one left over.
    for (int c = 0; c < columns; ++c) tree.setColumnWidth(c, list->Width() / columns);
    // Comes after the rows, whose number bounds the scroll bar. If Qt lays them out only later,
    // updateGeometries puts the position back then.
    static_cast<ListView&>(w).ShowScrollPosition();
  } else if (auto* well = dynamic_cast<ImageWell*>(&control)) {
    auto& label = static_cast<QLabel&>(w);
    SetPixmap(w, well->Image(), [&](const QPixmap& pm) { label.setPixmap(pm); });
  } else if (dynamic_cast<Canvas*>(&control)) {
    // Only asks for a repaint; paintEvent replays the drawing when Qt gets to it.
    w.update();
  }
}

}  // namespace gui::qt
