#include "gui/qt/window_view.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <utility>

#include "gui/application.h"
#include "gui/bevel_button.h"
#include "gui/control.h"
#include "gui/qt/control_view.h"
#include "gui/qt/desktop.h"
#include "gui/qt/in_front.h"
#include "gui/qt/menu_view.h"
#include "gui/qt/x11_stacking.h"
#include "gui/tab_panel.h"
#include "gui/window.h"

namespace gui::qt {

namespace {

bool IsModalFrame(int frame) {
  return frame == 1 || frame == 2 || frame == 8;
}

// How long an answer from the window system is waited for before an ask is forgotten.
constexpr std::chrono::milliseconds kAskLife{2000};

// Forgets asks too old to be answered still; then forgets every ask up to and including the
// first asking for `v`, and answers whether there was one.
template <class T, class A>
bool Consume(std::deque<A>& asked, const T& v) {
  const auto now = std::chrono::steady_clock::now();
  while (!asked.empty() && now - asked.front().when > kAskLife) asked.pop_front();
  for (size_t i = 0; i < asked.size(); ++i) {
    if (asked[i].value == v) {
      asked.erase(asked.begin(), asked.begin() + static_cast<long>(i) + 1);
      return true;
    }
  }
  return false;
}

// Sets a flag for the life of a scope.
struct Raised {
  explicit Raised(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Raised() { flag_ = was_; }
  bool& flag_;
  bool was_;
};

}  // namespace

WindowView::WindowView(Desktop& desktop, Window& model)
    : QWidget(nullptr), desktop_(desktop), model_(&model) {
  setMouseTracking(true);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

WindowView::~WindowView() = default;

void WindowView::Detach() {
  model_ = nullptr;
  drawn_.clear();
  kinds_.clear();
  changed_.clear();
  changed_set_.clear();
  press_ = shown_pressed_ = nullptr;
  widgets_.clear();
}

Qt::WindowFlags WindowView::FlagsFor() const {
  int frame = model_->Frame();
  Qt::WindowFlags f;
  if (frame == 7) {
    // Floats above every window and never takes the keyboard from the application in front. One
    // that comes up in front of the keys is a dialog for the window manager: a utility window in
    // front of them as their group's transient goes behind them at their next click.
    f = model_->OwnWindowsInFront() ? Qt::Tool : Qt::Dialog;
    f |= Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
  } else if (frame == 3) {
    f = Qt::Tool;
  } else if (IsModalFrame(frame)) {
    f = Qt::Dialog;
  } else if (frame == 4 || frame == 5) {
    f = Qt::Window | Qt::FramelessWindowHint;
  } else {
    f = Qt::Window;
  }
  f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (model_->CloseButton()) f |= Qt::WindowCloseButtonHint;
  if (model_->MinimizeButton()) f |= Qt::WindowMinimizeButtonHint;
  if (model_->MaximizeButton() && model_->Resizeable()) f |= Qt::WindowMaximizeButtonHint;
  return f;
}

void WindowView::Sync() {
  if (!model_) return;
  Window& w = *model_;
  if (w.Visible() && !placed_) {
    placed_ = true;
    // Placement 2 and 3: centred on the main screen the first time it shows (what was placed
    // is the window's place from then on, as if code had set it).
    if (w.Placement() == 2 || w.Placement() == 3) {
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        w.SetLeft(area.left() + (area.width() - w.Width()) / 2);
        w.SetTop(area.top() + (area.height() - w.Height()) / 2);
      }
    }
  }
  // Qt adds flags of its own to windowFlags(): what we asked for is compared with what we asked
  // before, so a window is never re-flagged (which hides and re-shows it) for nothing.
  Qt::WindowFlags flags = FlagsFor();
  if (!flags_set_ || flags != applied_flags_) {
    Raised ours(applying_);
    setWindowFlags(flags);  // hides a shown window: Apply() shows it again
    applied_flags_ = flags;
    flags_set_ = true;
  }
  // A sheet shows the title of the window that owns it, through any sheets between them (its own
  // design title is not meant to be seen). Which windows take the user's input is the model's
  // rule, applied by the desktop: Qt's modality, which blocks every window, would take the
  // keyboard's keys from the dialogs.
  const Window* titled = &w;
  while (titled->Frame() == 8 && titled->SheetParent()) titled = titled->SheetParent();
  setWindowTitle(QString::fromStdString(titled->Title()));
  setAutoFillBackground(w.HasBackColor());
  if (w.HasBackColor()) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window,
                 QColor(w.BackColor().red, w.BackColor().green, w.BackColor().blue));
    setPalette(pal);
  }
  desktop_.Schedule(*this);
}

void WindowView::ControlChanged(Control& control) {
  if (!model_ || !changed_set_.insert(&control).second) return;
  changed_.push_back(&control);
  desktop_.Schedule(*this);
}

void WindowView::Apply() {
  if (!model_) return;
  Window& w = *model_;
  Raised ours(applying_);
  auto changed = std::move(changed_);
  changed_.clear();
  changed_set_.clear();
  // A window that changes size is drawn again whole; otherwise the part of it holding the keys
  // that changed (one rectangle: cheaper to draw and to put on the screen than many).
  draw_all_ = size() != QSize(w.Width(), w.Height());
  for (Control* c : changed) SyncControl(*c);
  if (draw_all_) {
    update();
  } else if (!to_draw_.isEmpty()) {
    update(to_draw_);
  }
  to_draw_ = QRect();
  // Sizes set by code are taken as they are; the bounds hold only what the user does. Set with
  // the size they go with: Qt would otherwise stretch the window to a bound meant for a size the
  // model only passed through.
  if (w.Resizeable()) {
    setMinimumSize(std::min(w.MinWidth(), w.Width()), std::min(w.MinHeight(), w.Height()));
    setMaximumSize(std::max({w.MaxWidth(), w.MinWidth(), w.Width()}),
                   std::max({w.MaxHeight(), w.MinHeight(), w.Height()}));
  } else {
    setMinimumSize(w.Width(), w.Height());
    setMaximumSize(w.Width(), w.Height());
  }
  if (w.Visible() && !isVisible() && !placed_in_front_ && !w.OwnWindowsInFront()) {
    // The keyboard types into it: it does not open over the keys where the screen has room
    // (once, at its first showing, with its size and place as the program left them).
    placed_in_front_ = true;
    const QPoint at = desktop_.PlaceInFront(QRect(w.Left(), w.Top(), w.Width(), w.Height()));
    if (at.x() != w.Left()) w.SetLeft(at.x());
    if (at.y() != w.Top()) w.SetTop(at.y());
    if (!model_) return;
  }
  QRect want(w.Left(), w.Top(), w.Width(), w.Height());
  // A maximise being turned back: the window manager gives back the place and size itself.
  if (geometry() != want && !turning_back_) {
    const bool shown = isVisible();
    if (shown) {
      // Mapped: the window manager answers, later, with what it made of the ask.
      const auto now = Steady::now();
      if (geometry().size() != want.size()) asked_sizes_.push_back({want.size(), now});
      if (geometry().topLeft() != want.topLeft()) asked_places_.push_back({want.topLeft(), now});
    }
    setGeometry(want);
    programs_place_ = want;
    // The keys grew or moved by a command: what they now cover moves aside, as when they come up.
    if (shown && w.Visible() && w.OwnWindowsInFront()) desktop_.OwnWindowsInFrontShown(*this);
    if (!model_) return;
  }
  // Each show by the program brings the window back as designed, whatever the desktop made of it
  // meanwhile (minimised, maximised, behind others).
  const bool shown_again = w.Visible() && w.Shows() != shows_applied_;
  shows_applied_ = w.Shows();
  if (w.Visible() && !isVisible() && withdrawing_) {
    // Hidden a moment ago: mapped again only once the window manager is done with it, whose
    // withdrawal, coming after, would take away the state set for the new showing (keep-above).
    // Not longer than an ask's life: a window manager may never tell.
    if (!withdraw_bound_armed_) {
      withdraw_bound_armed_ = true;
      const int wait = ++withdraw_waits_;
      QTimer::singleShot(kAskLife, this, [this, wait] {
        if (wait != withdraw_waits_ || !std::exchange(withdrawing_, false)) return;
        desktop_.Schedule(*this);
      });
    }
  } else if (w.Visible() && !isVisible()) {
    withdraw_bound_armed_ = false;
    held_maximised_ = leaving_maximised_ = user_over_keys_ = under_keys_ = false;
    wm_maximised_.reset();
    WindowView* parent = SheetParentView();
    if (!w.OwnWindowsInFront()) KeepInFront(*this, parent);
    // A window the window manager minimised or maximised before it was hidden comes back so: it
    // leaves the state once mapped (the toolkit maps a window leaving the minimised state at once,
    // before writing the states of its showing), and the minimised state the toolkit writes for
    // the showing is taken back before the window manager reads it.
    const Qt::WindowStates away = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    const bool was_minimised = windowState() & Qt::WindowMinimized;
    taking_in_ = WindowManagerRuns();
    show();
    if (was_minimised) DropHiddenState(internalWinId());
    if (windowState() & away) setWindowState(windowState() & ~away);
    // The window manager may have taken the window in between the toolkit's states and the
    // dropping of the minimised one, and lost keep-above doing so.
    if (was_minimised && (windowFlags() & Qt::WindowStaysOnTopHint)) AskKeepAbove(internalWinId());
    if (!w.OwnWindowsInFront()) KeepInFront(*this, parent);
    // The window system may place it elsewhere than asked, without telling as a move.
    QMetaObject::invokeMethod(
        this, [this] { CheckPlace(); }, Qt::QueuedConnection);
    if (w.Frame() != 7) {
      raise();
      activateWindow();
    }
    if (w.OwnWindowsInFront()) desktop_.OwnWindowsInFrontShown(*this);
  } else if (!w.Visible() && isVisible()) {
    hide();
    withdrawing_ = managed_;
    taking_in_ = false;
    withdraw_bound_armed_ = false;
    turning_back_ = false;  // shown again where the model has it
  } else if (shown_again) {
    BringBack();
  }
}

// A window shown by the program while it is on the desktop already comes back normal (the window
// manager gives a maximised one back its earlier place and size, which the model then takes) and
// in front.
void WindowView::BringBack() {
  const Qt::WindowStates away = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
  const bool was_minimised = std::exchange(was_minimised_, false) || isMinimized();
  if (windowState() & away) setWindowState(windowState() & ~away);
  if (held_maximised_ || ServerMaximised()) {
    // The window manager gives it back its place and size from before the maximise.
    LeaveMaximised(internalWinId());
  } else if (user_over_keys_) {
    // Over the keys by the user's doing: beside them, as when it first showed.
    Window& w = *model_;
    const QPoint at = desktop_.PlaceInFront(QRect(w.Left(), w.Top(), w.Width(), w.Height()));
    SetUserOverKeys(false);
    w.SetLeft(at.x());
    w.SetTop(at.y());
    if (!model_) return;
  } else if (was_minimised) {
    BackFromMinimised();
    if (!model_) return;
  }
  raise();
  if (model_->Frame() != 7) activateWindow();
}

// The window a sheet is attached to, which the window manager keeps it over.
WindowView* WindowView::SheetParentView() const {
  Window* parent = model_->Frame() == 8 ? model_->SheetParent() : nullptr;
  return parent ? desktop_.ViewOf(*parent) : nullptr;
}

void WindowView::SyncControl(Control& control) {
  if (!model_) return;
  auto sync = [&](Control& c) {
    const Kind& kind = KindOf(c);
    if (BevelButton* bevel = kind.bevel) {
      // Drawn by this window: what it covered and what it covers now are drawn again (all of it
      // at once when Apply() brings many at a time).
      QRect now = bevel->Shown()
                      ? QRect(bevel->Left(), bevel->Top(), bevel->Width(), bevel->Height())
                      : QRect();
      QRect& was = drawn_[&c];
      if (applying_) {
        if (!draw_all_) to_draw_ |= was | now;
      } else {
        update(was | now);
      }
      was = now;
      return;
    }
    auto it = widgets_.find(&c);
    if (it == widgets_.end()) {
      // A control never shown yet gets its widget when it first shows (a hidden notes field
      // costs the start-up nothing).
      if (kind.rect && !kind.rect->Shown()) return;
      QWidget* made = MakeControlWidget(c, this);
      it = widgets_.emplace(&c, made).first;
      if (!made) return;
      // Later controls lie on top: above the widgets of those created before it.
      for (int i = model_->ControlCount() - 1; i >= 0; --i) {
        const Control& later = model_->ControlAt(i);
        if (&later == &c) break;
        auto w = widgets_.find(&later);
        if (w != widgets_.end() && w->second) made->stackUnder(w->second);
      }
    }
    if (QWidget* w = it->second) SyncControlWidget(c, *w, &c == shown_pressed_);
  };
  sync(control);
  // A page change shows and hides the controls on the panel's pages.
  if (KindOf(control).panel) {
    for (int i = 0; i < model_->ControlCount(); ++i) {
      if (&model_->ControlAt(i) != &control) sync(model_->ControlAt(i));
    }
  }
}

WindowView::BevelLook WindowView::LookOf(const BevelButton& b) const {
  BevelLook look;
  look.rect = QRect(b.Left(), b.Top(), std::max(b.Width(), 0), std::max(b.Height(), 0));
  look.caption_room = BevelFaces::CaptionRoom(look.rect);
  look.caption = QString::fromStdString(b.DisplayCaption());
  look.font = CaptionFont(font(), b.TextFont(), b.TextSize(), b.Bold(), b.Italic(), b.Underline());
  look.down = b.Value() || shown_pressed_ == &b;
  look.picture = b.Icon() != nullptr;
  return look;
}

// The bevel buttons in one pass, in the order they were created (the latest on top).
void WindowView::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  if (!model_) return;
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);  // faces are opaque: copied, not blended
  for (int i = 0; i < model_->ControlCount(); ++i) {
    BevelButton* b = KindOf(model_->ControlAt(i)).bevel;
    if (!b || !b->Shown() || b->Width() <= 0 || b->Height() <= 0) continue;
    const QRect r(b->Left(), b->Top(), b->Width(), b->Height());
    if (!e->region().intersects(r)) continue;
    p.drawImage(r.topLeft(), faces_.Face(*b, b->Value() || shown_pressed_ == b, font(), palette()));
  }
}

const WindowView::Kind& WindowView::KindOf(Control& control) {
  auto [it, fresh] = kinds_.try_emplace(&control);
  if (fresh) {
    it->second.bevel = dynamic_cast<BevelButton*>(&control);
    it->second.rect = dynamic_cast<RectControl*>(&control);
    it->second.panel = dynamic_cast<TabPanel*>(&control) != nullptr;
  }
  return it->second;
}

void WindowView::SyncControls() {
  if (!model_) return;
  for (int i = 0; i < model_->ControlCount(); ++i) SyncControl(model_->ControlAt(i));
}

QWidget* WindowView::WidgetOf(const Control& control) const {
  auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second;
}

RectControl* WindowView::PressedControl() const {
  return shown_pressed_;
}

bool WindowView::event(QEvent* e) {
  Desktop::Handling handling;
  bool handled = QWidget::event(e);
  if (e->type() == QEvent::Paint) desktop_.WindowDrawn();
  return handled;
}

void WindowView::PointerTo(QPoint local) {
  if (!model_) return;
  desktop_.App().Mouse().MoveTo(model_->Left() + local.x(), model_->Top() + local.y(), *model_);
}

// The pressed look follows a press the control's own tracking keeps (not one a MouseDown handler
// took over: that handler decides the look) while the pointer stays over it.
void WindowView::ShowPressed() {
  RectControl* now = nullptr;
  if (model_ && press_) {
    MouseRouter& router = model_->Mouse();
    int x = desktop_.App().Mouse().X() - model_->Left();
    int y = desktop_.App().Mouse().Y() - model_->Top();
    if (router.ButtonDown() && router.Captured() != press_ && router.HitTest(x, y) == press_)
      now = press_;
  }
  if (now == shown_pressed_) return;
  RectControl* old = shown_pressed_;
  shown_pressed_ = now;
  if (old) SyncControl(*old);
  if (now) SyncControl(*now);
}

void WindowView::mousePressEvent(QMouseEvent* e) {
  if (!model_) return;
  if (e->button() == Qt::RightButton) {
    // No global menu bar here: the whole bar opens where the user right-clicks (not while the
    // window waits for a sheet, nor while a modal loop runs, whose window alone answers: the mini
    // window's click that brings the keys back is no way into the menus).
    if (!desktop_.App().TakesInput(*model_) || desktop_.App().InModalLoop()) return;
    QPoint at = e->globalPosition().toPoint();
    desktop_.PopUpMenuBar(at.x(), at.y());
    return;
  }
  if (e->button() != Qt::LeftButton) return;  // the keys answer the left button only
  QPoint p = e->position().toPoint();
  PointerTo(p);
  if (!model_) return;
  press_ = model_->Mouse().HitTest(p.x(), p.y());
  if (!model_->Mouse().TakesPress(press_)) press_ = nullptr;  // shown neither pressed nor acting
  desktop_.TakePopUpRan();
  desktop_.App().Mouse().Press();
  bool popped_up = desktop_.TakePopUpRan();
  if (!model_) return;  // the press closed the window
  if (popped_up) {
    // The pop-up menu took the release: the model hears of it now.
    press_ = nullptr;
    desktop_.App().Mouse().Release();
    if (model_) ShowPressed();
    return;
  }
  ShowPressed();
  if (auto* panel = dynamic_cast<TabPanel*>(press_)) {
    if (auto* view = WidgetOf(*panel)) {
      if (auto* bar = view->findChild<QTabBar*>()) {
        int tab = bar->tabAt(bar->mapFrom(this, p));
        if (tab >= 0 && tab != panel->Value()) panel->UserSelect(tab);
      }
    }
  }
}

void WindowView::mouseReleaseEvent(QMouseEvent* e) {
  if (!model_ || e->button() != Qt::LeftButton) return;
  PointerTo(e->position().toPoint());
  press_ = nullptr;
  if (!model_) return;
  desktop_.App().Mouse().Release();
  if (model_) ShowPressed();
}

void WindowView::mouseMoveEvent(QMouseEvent* e) {
  PointerTo(e->position().toPoint());
  if (model_) ShowPressed();
}

void WindowView::enterEvent(QEnterEvent* e) {
  leave_held_ = false;
  PointerTo(e->position().toPoint());
}

void WindowView::leaveEvent(QEvent*) {
  if (!model_) return;
  // Onto a menu the program opened over the window: the pointer has not left it yet.
  if (desktop_.MenuOpen()) {
    leave_held_ = true;
    return;
  }
  model_->Mouse().Leave();
}

void WindowView::LeaveIfAway() {
  if (!std::exchange(leave_held_, false) || !model_) return;
  if (isVisible() && rect().contains(mapFromGlobal(QCursor::pos()))) return;
  model_->Mouse().Leave();
}

void WindowView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (!model_ || applying_ || !isVisible()) return;
  // The size the widget has, not the event's: the toolkit gives the widget the window system's
  // latest size but the event the size it reports, which can be an earlier one when several came
  // at once (a resize just as the window is mapped); the latest then raises no event of its own.
  TakeSize(size());
}

// A size the window system reports: the answer to an ask of ours, or the user's (or the window
// manager's) resize, which the model bounds and answers at the next Apply().
void WindowView::TakeSize(QSize now) {
  if (TurningBack()) return;
  if (now == QSize(model_->Width(), model_->Height())) {
    if (!asked_sizes_.empty()) KeysWhereAsked();
    asked_sizes_.clear();
    if (held_maximised_) CheckPlace();  // the maximised place waited for its size
    return;
  }
  // While the window manager holds the window maximised, it drops every ask: what it reports is
  // the maximise's, not an answer.
  if (!held_maximised_ && Consume(asked_sizes_, now)) {
    // An earlier ask answered: the model's latest, if it differs, is asked (again) at the next
    // Apply, in case the window manager dropped it (it does while a window is maximised).
    desktop_.Schedule(*this);
    return;
  }
  before_user_resize_ = QSize(model_->Width(), model_->Height());
  const QPoint before_place(model_->Left(), model_->Top());
  model_->UserResize(now.width(), now.height());
  if (!model_) return;
  const QSize kept(model_->Width(), model_->Height());
  if (held_maximised_ && kept != now) {
    // The model answers with a size of its own (the keys' height follows their width): the window
    // leaves the maximise. Where the model followed the maximised size, the maximised place is the
    // user's too (a resize to the screen's free area); elsewhere the window keeps its place.
    const bool across = kept.width() != before_user_resize_.width();
    const bool down = kept.height() != before_user_resize_.height();
    const QPoint at(across ? geometry().x() : before_place.x(),
                    down ? geometry().y() : before_place.y());
    LeaveMaximisedFor(before_user_resize_, before_place);
    if (at != before_place) model_->UserMove(at.x(), at.y());
  } else if (held_maximised_ && geometry().topLeft() != before_place) {
    model_->UserMove(geometry().x(), geometry().y());
  }
  if (!model_) return;
  desktop_.UserPlaced(*this);
  desktop_.Schedule(*this);
}

void WindowView::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange || !model_ || applying_) return;
  if (!isVisible()) return;
  // Minimised where the design offers no minimise (the window manager offers one anyway), or while
  // its modal loop holds the program: nothing else of the program would answer until it is back.
  if (windowState() & Qt::WindowMinimized) {
    // A sheet minimised with the window it is attached to (the window manager minimises a
    // window's sheets with it, and brings them back with it) stays so: turned back, it would bring
    // that window back too. The window's own state is the server's: the window manager tells of it
    // first, but the toolkit may not have read it yet.
    const WindowView* parent = SheetParentView();
    const bool with_its_window =
        parent && (parent->isMinimized() || WindowManagerMinimised(parent->internalWinId()));
    if (!with_its_window && (!model_->MinimizeButton() || model_->IsModal())) {
      Raised ours(applying_);
      TurnBackMinimise(*this);
      return;
    }
    // Off the screen, the window no longer has the pointer over it (the keys' self-minimising
    // countdown starts).
    if (model_->Mouse().Inside()) model_->Mouse().Leave();
    if (!model_) return;
    was_minimised_ = true;
  } else if (std::exchange(was_minimised_, false)) {
    BackFromMinimised();
    if (!model_) return;
  }
  CheckMaximised();
  ApplyLayer();  // one that waited while the window was minimised
}

void WindowView::WindowManagerChanged(WindowManagerChange change) {
  switch (change) {
    case WindowManagerChange::State:
      wm_maximised_.reset();
      if (model_ && !applying_ && isVisible()) CheckMaximised();
      break;
    case WindowManagerChange::Managed:
      managed_ = true;
      if (std::exchange(taking_in_, false)) CheckPlace();  // placed by it now
      break;
    case WindowManagerChange::Withdrawn:
      managed_ = false;
      if (std::exchange(withdrawing_, false)) desktop_.Schedule(*this);
      break;
  }
}

bool WindowView::ServerMaximised() {
  if (!wm_maximised_) wm_maximised_ = WindowManagerMaximised(internalWinId());
  return *wm_maximised_;
}

// A maximise (in either direction) of a window whose design has none is undone. One the design
// offers is the user's: the model takes the maximised size as the user's resize, and the window
// stays maximised (the maximise button then toggles back) where the model keeps that size; it
// lies under the keys meanwhile, so they stay in view and in reach over it. Where the model
// answers with a size of its own (the keyboard's grid), the window leaves the state: the window
// manager would otherwise keep it at the screen's size whatever the model asks.
void WindowView::CheckMaximised() {
  const bool maximised =
      (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) || ServerMaximised();
  if (maximised && !model_->MaximizeButton()) {
    // Asked again at each maximise the window manager reports: one in one direction may have been
    // turned back without the toolkit telling of its sizes.
    TurnBackMaximise();
    return;
  }
  if (!maximised && turning_back_) TurningBack();
  if (!maximised) leaving_maximised_ = false;
  if (maximised && !held_maximised_ && !leaving_maximised_) {
    held_maximised_ = true;
    ApplyLayer();
    // Asks not yet answered are dropped by the window manager now; a place or size may have come
    // before the state. The window's are the model's from here on.
    asked_sizes_.clear();
    asked_places_.clear();
    if (size() != QSize(model_->Width(), model_->Height())) {
      TakeSize(size());
    } else {
      CheckPlace();
    }
  } else if (!maximised && held_maximised_) {
    held_maximised_ = false;
    ApplyLayer();
  }
}

// In front of the keys, the program's place for its windows; under them (in its own layer) while
// the user has it maximised or over what they keep uncovered. A sheet stays over its window.
void WindowView::ApplyLayer() {
  // A minimised window's hint waits for its coming back: the window manager may take a changed
  // hint for a reason to bring it back.
  if (!model_ || model_->OwnWindowsInFront() || model_->Frame() == 8 || !isVisible() ||
      isMinimized())
    return;
  const bool under = held_maximised_ || user_over_keys_;
  if (under == under_keys_) return;
  under_keys_ = under;
  if (under) {
    ClearTransientFor(internalWinId());
    desktop_.RaiseKeys();  // a floating window shares their layer
  } else {
    KeepInFront(*this, SheetParentView());
  }
  desktop_.SheetsKeptOver(*this);
}

void WindowView::SetUserOverKeys(bool over) {
  if (over == user_over_keys_) return;
  user_over_keys_ = over;
  ApplyLayer();
}

// The window manager gives a window leaving the state its place and size from before the
// maximise: answers, not the user's, after which the model's own are asked again.
void WindowView::LeaveMaximisedFor(QSize restored, QPoint restored_at) {
  held_maximised_ = false;
  leaving_maximised_ = true;  // until the window manager has taken the state away
  {
    Raised ours(applying_);
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  }
  LeaveMaximised(internalWinId());
  asked_sizes_.push_back({restored, Steady::now()});
  asked_places_.push_back({restored_at, Steady::now()});
  ApplyLayer();
  desktop_.Schedule(*this);
}

// A maximise of a window whose design has no maximise button is undone: the window leaves the
// state, and the window manager gives it back the place and size it had, which the model kept.
void WindowView::TurnBackMaximise() {
  turning_back_ = true;
  {
    Raised ours(applying_);
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  }
  LeaveMaximised(internalWinId());
  desktop_.Schedule(*this);
}

// While a maximise is turned back, the places and sizes the window manager reports are its own, not
// the user's, until the window is back at the model's place and size, or at a place and size of
// the window manager's choosing once it no longer holds the window maximised (the model's are then
// asked again). The maximised state, read from the server where Qt has not told it yet (the window
// manager sets it before it moves the window), starts the turning back.
bool WindowView::TurningBack() {
  if (!model_) return false;
  if (!turning_back_ && !model_->MaximizeButton() && ServerMaximised()) TurnBackMaximise();
  if (!turning_back_) return false;
  const bool back =
      geometry() == QRect(model_->Left(), model_->Top(), model_->Width(), model_->Height());
  if (!back && (FillsScreen(size()) || ServerMaximised())) return true;
  turning_back_ = false;
  asked_sizes_.clear();
  asked_places_.clear();
  desktop_.Schedule(*this);
  return !back;
}

// Whether a window of that size, with its frame, fills the free area of its screen (as a maximise
// leaves it).
bool WindowView::FillsScreen(QSize size) const {
  QScreen* s = screen();
  if (!s) return false;
  // The frame as the window system last told it (the widget's own can be one measured while the
  // window manager was still building it).
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  const QSize area = s->availableGeometry().size();
  return size.width() + frame.left() + frame.right() >= area.width() &&
         size.height() + frame.top() + frame.bottom() >= area.height();
}

void WindowView::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (applying_) return;
  CheckPlace();
}

// Moves the model did not ask for are the user's (or the window system's placing it).
void WindowView::CheckPlace() {
  // While the window manager takes the window in, the toolkit tells of places it passes through
  // (inside a frame not yet where it goes): judged once it is in.
  if (!model_ || !isVisible() || taking_in_) return;
  const QPoint now = geometry().topLeft();
  if (TurningBack()) return;
  // Leaving a maximise the model did not take: the places meanwhile are the window manager's (the
  // maximised one, then the one before it, which the model kept).
  if (leaving_maximised_) return;
  if (now == QPoint(model_->Left(), model_->Top())) {
    if (!asked_places_.empty()) KeysWhereAsked();
    asked_places_.clear();
    return;
  }
  if (held_maximised_) {
    // The window manager holds the window maximised and drops every ask: the place is the
    // maximise's, taken with the size that comes with it (TakeSize), which decides whether the
    // window stays maximised.
    const QWindow* handle = windowHandle();
    if (handle && handle->geometry().size() != size()) return;
  } else if (Consume(asked_places_, now)) {
    return;
  }
  model_->UserMove(now.x(), now.y());
  if (model_) desktop_.UserPlaced(*this);
}

// Back from minimised: a sheet and its window come back together (the window manager may bring
// back only the one the user chose), where the keys, changed meanwhile, may have come over them:
// moved aside then.
void WindowView::BackFromMinimised() {
  desktop_.BackWithSheets(*this);
  if (model_) desktop_.BackInFront(*this);
}

// The keys are where the program asked them to be: what they cover now moves aside, as when the
// ask was made (the program's place for them may have passed through another on the way, a
// maximise being undone, say).
void WindowView::KeysWhereAsked() {
  if (model_->OwnWindowsInFront() && model_->Visible() &&
      geometry() == QRect(model_->Left(), model_->Top(), model_->Width(), model_->Height()))
    desktop_.OwnWindowsInFrontShown(*this);
}

void WindowView::closeEvent(QCloseEvent* e) {
  // The window goes away only if the model closes it (it may refuse). A window whose design has
  // no close box has no way out but its own buttons: a close asked by the window manager, which
  // offers its close button on every window, is refused.
  e->ignore();
  if (model_ && model_->CloseButton()) model_->UserClose();
}

void WindowView::keyPressEvent(QKeyEvent* e) {
  if (!model_) return;
  switch (e->key()) {
    case Qt::Key_Return:
      model_->KeyPress(Key::Return);
      return;
    case Qt::Key_Enter:
      model_->KeyPress(Key::Enter);
      return;
    case Qt::Key_Escape:
      model_->KeyPress(Key::Escape);
      return;
    default:
      break;
  }
  // Shortcuts act where a window of the program has the focus.
  if (e->modifiers() & Qt::ControlModifier) {
    std::string shortcut = ModelShortcut(e->key(), e->modifiers() & Qt::ShiftModifier);
    if (!shortcut.empty() && desktop_.App().Shortcut(shortcut)) return;
  }
  QWidget::keyPressEvent(e);
}

}  // namespace gui::qt
