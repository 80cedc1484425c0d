#include "gui/qt/desktop.h"
#include "gui/qt/in_front.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <utility>

#include "gui/application.h"
#include "gui/bevel_button.h"
#include "gui/dialogs.h"
#include "gui/qt/control_view.h"
#include "gui/qt/menu_view.h"
#include "gui/qt/toolkit_bus.h"
#include "gui/qt/window_view.h"
#include "gui/qt/x11_stacking.h"
#include "gui/qt/x11_sync.h"
#include "gui/window.h"

namespace gui::qt {

namespace {

int handling_depth = 0;

// Qt's name filter for a registered file type: its extensions ("txt;.rtf" and the like).
QString FilterFor(const std::string& file_type) {
  const FileType* type = FindFileType(file_type);
  if (!type || type->extensions.empty()) return {};
  QStringList patterns;
  for (QString ext : QString::fromStdString(type->extensions).split(QRegularExpression("[;, ]"))) {
    ext = ext.trimmed();
    if (ext.startsWith('.')) ext.remove(0, 1);
    if (!ext.isEmpty()) patterns << "*." + ext;
  }
  if (patterns.isEmpty()) return {};
  return QString::fromStdString(type->name) + " (" + patterns.join(' ') + ")";
}

// A small keyboard for the tray.
QIcon TrayPicture() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(70, 70, 70));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(1, 7, 30, 18, 3, 3);
  p.setBrush(Qt::white);
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 6; ++col) p.drawRect(4 + col * 4, 10 + row * 5, 3, 3);
  }
  p.drawRect(8, 20, 16, 3);
  return QIcon(pm);
}

// Keeps the user's input from Qt's own widgets (fields, sliders, lists) in the windows that take
// none now, by the model's rule: a modal loop runs, or a sheet is attached to the window. The
// window's own widget passes: the model routes its pointer (a keyboard's keys that post still act)
// and its keys itself.
class InputFilter : public QObject {
 public:
  explicit InputFilter(Application& app) : app_(app) {}

 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ContextMenu:
        break;
      default:
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(target);
    auto* view = widget ? dynamic_cast<WindowView*>(widget->window()) : nullptr;
    if (!view || view == widget || !view->Model()) return false;
    return !app_.TakesInput(*view->Model());
  }

 private:
  Application& app_;
};

// The toolkit's dialogs wait for an answer, as the model's modal windows do: no minimise.
class NoMinimise : public QObject {
 protected:
  bool eventFilter(QObject* target, QEvent* e) override {
    auto* window = qobject_cast<QWidget*>(target);
    if (e->type() == QEvent::WindowStateChange && window &&
        (window->windowState() & Qt::WindowMinimized))
      TurnBackMinimise(*window);
    return false;
  }
};

}  // namespace

Desktop::Handling::Handling() {
  ++handling_depth;
}
Desktop::Handling::~Handling() {
  --handling_depth;
}

Desktop::Desktop(int& argc, char** argv) {
  if (!QApplication::instance()) own_qapp_ = std::make_unique<QApplication>(argc, argv);
  StartToolkitBus();
  flush_context_ = std::make_unique<QObject>();
  deadline_ = std::make_unique<QTimer>();
  deadline_->setSingleShot(true);
  deadline_->setTimerType(Qt::PreciseTimer);
  QObject::connect(deadline_.get(), &QTimer::timeout, [this] { WakeAtDeadline(); });
  // A handler run inside a loop of Qt's own (a dialog's, a menu's) may start a timer due before the
  // deadline armed when that loop began: before Qt sleeps, the deadline is brought forward to it.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                   deadline_.get(), [this] { ArmForNextDue(); });
  WatchWindowManager([this](uint64_t id, WindowManagerChange change) {
    for (const auto& [window, view] : views_) {
      if (static_cast<uint64_t>(view->internalWinId()) == id) view->WindowManagerChanged(change);
    }
  });
}

namespace {
// QApplication keeps the arguments it was given for its whole life.
int default_argc = 1;
char default_name[] = "qb";
char* default_argv[] = {default_name, nullptr};
}  // namespace

Desktop::Desktop() : Desktop(default_argc, default_argv) {}

Desktop::~Desktop() {
  WatchWindowManager(nullptr);
  for (auto& [window, view] : views_) delete view;
  for (WindowView* view : dead_) delete view;
  retired_menus_.clear();
  tray_.reset();
  menubar_popup_.reset();
  tray_menu_.reset();
  deadline_.reset();
  input_filter_.reset();
  notifiers_.clear();
  flush_context_.reset();
  own_qapp_.reset();
}

void Desktop::Attach(Application& app) {
  app_ = &app;
  input_filter_ = std::make_unique<InputFilter>(app);
  qApp->installEventFilter(input_filter_.get());
  app.Loop().set_waiter(
      [this](Millis max_wait, const std::vector<int>& fds) { return Wait(max_wait, fds); });
  app.SetTransparencyHook([this](Window& window, int level) {
    WindowView* view = ViewOf(window);
    if (!view) return false;
    view->setWindowOpacity(OpacityFor(level));
    return true;
  });
  tray_wanted_ = true;  // once a window is on the screen: finding the tray takes a while
}

// A timer due or an input event after the application went (a test starts another on this
// desktop) finds none.
void Desktop::Detach(Application& app) {
  if (app_ != &app) return;
  app_ = nullptr;
  if (deadline_) deadline_->stop();
  if (input_filter_) qApp->removeEventFilter(input_filter_.get());
  input_filter_.reset();
}

void Desktop::ShowTray() {
  if (!tray_wanted_ || tray_) return;
  tray_wanted_ = false;
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    tray_menu_ = std::make_unique<QMenu>();
    QObject::connect(tray_menu_.get(), &QMenu::aboutToShow, [this] {
      tray_menu_->clear();
      if (!app_ || !app_->Menus()) return;
      app_->EnableMenuItemsPass();
      FillMenuBar(*tray_menu_);
    });
    tray_ = std::make_unique<QSystemTrayIcon>(TrayPicture());
    tray_->setContextMenu(tray_menu_.get());
    tray_->show();
  }
}

double Desktop::OpacityFor(int level) {
  // The platform's rule for transparency levels: level / 255 transparent, stopping at 240 so a
  // window never becomes fully invisible.
  return 1.0 - std::clamp(level, 0, 240) / 255.0;
}

uint64_t Desktop::NativeWindow(const Window& window) const {
  WindowView* view = ViewOf(window);
  return view ? static_cast<uint64_t>(view->winId()) : 0;
}

WindowView* Desktop::ViewOf(const Window& window) const {
  auto it = views_.find(&window);
  return it == views_.end() ? nullptr : it->second;
}

// ---- the loop

namespace {

// Runs a loop of Qt's own (a dialog, a pop-up menu). Opened from inside the model's wait, that wait
// cannot return to serve the model's descriptors until it ends: they are served as they become
// ready instead (ServeOutsideWait), as for a loop opened outside the wait, and a ready one is not
// left to wake Qt again and again.
template <typename Run>
auto QtOwnLoop(bool& waiting, Run run) {
  const bool was_waiting = std::exchange(waiting, false);
  auto result = run();
  waiting = was_waiting;
  return result;
}

}  // namespace

bool Desktop::Wait(Millis max_wait, const std::vector<int>& fds) {
  Flush();
  Bury();
  // The model's descriptors wake the wait; the loop serves them once it returns.
  Watch(fds);
  auto* dispatcher = QAbstractEventDispatcher::instance();
  bool served = false;
  const bool was_waiting = std::exchange(waiting_, true);
  if (max_wait > 0) {
    deadline_->start(static_cast<int>(std::min<Millis>(max_wait, INT_MAX)));
    served = dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
  } else {
    served = dispatcher->processEvents(QEventLoop::AllEvents);
  }
  waiting_ = was_waiting;
  Rearm();
  Bury();
  return served;
}

void Desktop::Watch(const std::vector<int>& fds) {
  for (auto it = notifiers_.begin(); it != notifiers_.end();) {
    if (std::find(fds.begin(), fds.end(), it->first) == fds.end()) {
      it = notifiers_.erase(it);
    } else {
      ++it;
    }
  }
  for (int fd : fds) {
    auto& notifier = notifiers_[fd];
    if (notifier) continue;
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [this] { ServeOutsideWait(); });
  }
}

// A descriptor became ready while Qt ran a loop of its own (a message box, a file dialog, a
// menu): served now, not when that loop ends. Inside our own wait the loop serves it.
void Desktop::ServeOutsideWait() {
  if (waiting_ || !app_) return;
  app_->Loop().serve_ready();
  Flush();
  EndQtLoopsIfQuitting();
}

// A quit asked while Qt runs a loop of its own ends that loop too, as it ends the model's.
void Desktop::EndQtLoopsIfQuitting() {
  if (!app_ || !app_->Loop().quitting()) return;
  for (QDialog* dialog : std::vector<QDialog*>(dialogs_)) dialog->reject();
  for (int i = 0; i < 16; ++i) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      popup->close();
    } else if (QWidget* modal = QApplication::activeModalWidget()) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->hide();
      }
    } else {
      return;
    }
  }
}

void Desktop::Rearm() {
  if (!app_ || !deadline_) return;
  Clock& clock = app_->Time();
  auto due = clock.next_due();
  if (!due) {
    deadline_->stop();
    return;
  }
  deadline_->start(static_cast<int>(std::clamp<Millis>(*due - clock.now(), 0, INT_MAX)));
}

void Desktop::ArmForNextDue() {
  if (!app_ || !deadline_) return;
  Clock& clock = app_->Time();
  auto due = clock.next_due();
  if (!due) return;
  const int in = static_cast<int>(std::clamp<Millis>(*due - clock.now(), 0, INT_MAX));
  if (!deadline_->isActive() || deadline_->remainingTime() > in) deadline_->start(in);
}

void Desktop::WakeAtDeadline() {
  if (app_) app_->Time().run_due();
  Flush();
  Rearm();
  if (!waiting_) EndQtLoopsIfQuitting();
}

void Desktop::WhenFirstShown(std::function<void()> then) {
  first_shown_ = std::move(then);
}

void Desktop::WindowDrawn() {
  if ((!first_shown_ && !tray_wanted_) || !flush_context_) return;
  // After the drawing has reached the screen, not inside it.
  QMetaObject::invokeMethod(
      flush_context_.get(),
      [this] {
        ShowTray();
        if (auto then = std::exchange(first_shown_, nullptr)) then();
      },
      Qt::QueuedConnection);
}

void Desktop::Schedule(WindowView& view) {
  if (std::find(scheduled_.begin(), scheduled_.end(), &view) == scheduled_.end())
    scheduled_.push_back(&view);
  if (flush_posted_ || !flush_context_) return;
  flush_posted_ = true;
  // Also runs while Qt turns a loop of its own (a message box, a file dialog, a menu).
  QMetaObject::invokeMethod(
      flush_context_.get(), [this] { Flush(); }, Qt::QueuedConnection);
}

void Desktop::Flush() {
  flush_posted_ = false;
  // Applying may make the model change again (the window system answers at once offscreen).
  for (int round = 0; round < 4 && !scheduled_.empty(); ++round) {
    auto views = std::move(scheduled_);
    scheduled_.clear();
    for (WindowView* view : views) view->Apply();
  }
}

std::optional<int> Desktop::DeadlineIn() const {
  if (!deadline_ || !deadline_->isActive()) return std::nullopt;
  return deadline_->interval();
}

void Desktop::Bury() {
  if (handling_depth > 0) return;
  retired_menus_.clear();
  auto dead = std::move(dead_);
  dead_.clear();
  for (WindowView* view : dead) delete view;
}

// ---- drawing

void Desktop::WindowOpened(Window& window) {
  auto* view = new WindowView(*this, window);
  views_[&window] = view;
  view->Sync();
}

void Desktop::WindowChanged(Window& window) {
  if (WindowView* view = ViewOf(window)) view->Sync();
}

void Desktop::WindowClosed(Window& window) {
  auto it = views_.find(&window);
  if (it == views_.end()) return;
  WindowView* view = it->second;
  views_.erase(it);
  std::erase(scheduled_, view);
  view->Detach();
  view->hide();
  // Its own event handler may be what closed it: deleted once no handler runs.
  dead_.push_back(view);
}

void Desktop::ControlChanged(Control& control) {
  if (!control.Owner()) return;
  if (WindowView* view = ViewOf(*control.Owner())) view->ControlChanged(control);
}

// ---- menus

void Desktop::FillMenuBar(QMenu& menu) {
  FillMenu(menu, *app_->Menus(), [this](const std::string& name, int index) {
    // The menu grabs the keyboard: what the item does (posting keys, say) runs once it has
    // closed and the server has let the grab go.
    QMetaObject::invokeMethod(
        qApp,
        [this, name, index] {
          SyncWithServer();
          if (app_) app_->Choose(name, index);
        },
        Qt::QueuedConnection);
  });
}

void Desktop::PopUpMenuBar(int screen_x, int screen_y) {
  if (!app_ || !app_->Menus()) return;
  app_->EnableMenuItemsPass();
  Flush();
  if (menubar_popup_) menubar_popup_->hide();
  auto menu = std::make_unique<QMenu>();
  FillMenuBar(*menu);
  // Once it has gone (it is still shown while it says it will hide).
  QObject::connect(
      menu.get(), &QMenu::aboutToHide, flush_context_.get(),
      [this, closed = menu.get()] {
        if (menubar_popup_.get() == closed) menubar_open_ = false;  // not one opened since
        MenuClosed();
      },
      Qt::QueuedConnection);
  // The one shown before goes once no handler runs (it may be the one unwinding).
  if (menubar_popup_) retired_menus_.push_back(std::move(menubar_popup_));
  menubar_popup_ = std::move(menu);
  menubar_open_ = true;  // before it shows: the window hears the pointer leave for it
  app_->SetMenuOpen(true);
  menubar_popup_->popup(QPoint(screen_x, screen_y));
}

int Desktop::PopUp(BevelButton& button) {
  popup_ran_ = true;
  QMenu menu;
  for (int row = 0; row < button.RowCount(); ++row) {
    if (button.IsSeparator(row)) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(LiteralText(button.List(row)));
    action->setData(row);
  }
  Flush();
  QPoint at = QCursor::pos();
  if (Window* owner = button.Owner()) {
    if (WindowView* view = ViewOf(*owner))
      at = view->mapToGlobal(QPoint(button.Left(), button.Top() + button.Height()));
  }
  ++menus_running_;
  if (app_) app_->SetMenuOpen(true);
  QAction* chosen = QtOwnLoop(waiting_, [&] { return menu.exec(at); });
  --menus_running_;
  SyncWithServer();
  MenuClosed();
  return chosen ? chosen->data().toInt() : -1;
}

bool Desktop::MenuOpen() const {
  return menus_running_ > 0 || menubar_open_;
}

// The pointer left a window for the menu it opened: it counts as having left only if, now that the
// menu has gone, it is away from the window.
void Desktop::MenuClosed() {
  if (MenuOpen()) return;
  if (app_) app_->SetMenuOpen(false);
  for (const auto& [window, view] : views_) view->LeaveIfAway();
}

// ---- what only the desktop knows

// The toolkit's own dialogs, run in a loop of their own but not modal in Qt's sense: Qt would then
// block every other window, the on-screen keyboard's keys too, and nothing could be typed into
// their fields without a physical keyboard. The model keeps the other windows waiting instead.
int Desktop::RunDialog(QDialog& dialog) {
  Flush();
  dialog.setWindowModality(Qt::NonModal);
  QEventLoop loop;
  QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
  dialogs_.push_back(&dialog);
  NoMinimise no_minimise;
  dialog.installEventFilter(&no_minimise);
  dialog.adjustSize();
  OpenInFront(dialog);
  KeepInFront(dialog, nullptr);
  dialog.show();
  KeepInFront(dialog, nullptr);
  dialog.raise();
  dialog.activateWindow();
  if (dialog.isVisible()) QtOwnLoop(waiting_, [&] { return loop.exec(); });
  std::erase(dialogs_, &dialog);
  SyncWithServer();
  return dialog.result();
}

// A widget dialog (never a desktop portal or another process, whose fields the keyboard could not
// reach through this program's rules) that opens in the user's home folder.
std::optional<std::string> Desktop::FileDialog(bool save, const std::string& file_type,
                                               const std::string& default_name) {
  QFileDialog dialog(nullptr, QString(), QDir::homePath(), FilterFor(file_type));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save) dialog.selectFile(QString::fromStdString(default_name));
  if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  QString path = dialog.selectedFiles().first();
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> Desktop::OpenDialog(const std::string& file_type) {
  return FileDialog(false, file_type, "");
}

std::optional<std::string> Desktop::SaveDialog(const std::string& file_type,
                                               const std::string& default_name) {
  return FileDialog(true, file_type, default_name);
}

void Desktop::MessageBox(const std::string& text) {
  // No title: a message box is as wide as its text, and a title cut short there reads as a fault.
  // Qt writes the program's name in place of an empty title; a blank one stays blank.
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral(" "), QString::fromStdString(text),
                  QMessageBox::Ok);
  RunDialog(box);
}

void Desktop::Beep() {
  QApplication::beep();
}

std::string Desktop::ClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

void Desktop::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

std::vector<ScreenInfo> Desktop::Screens() {
  std::vector<ScreenInfo> out;
  QList<QScreen*> screens = QGuiApplication::screens();
  // The main screen first.
  if (QScreen* primary = QGuiApplication::primaryScreen()) {
    screens.removeAll(primary);
    screens.prepend(primary);
  }
  for (QScreen* s : screens) {
    QRect g = s->geometry(), a = s->availableGeometry();
    out.push_back(
        {g.left(), g.top(), g.width(), g.height(), a.left(), a.top(), a.width(), a.height()});
  }
  if (out.empty()) out.push_back(ScreenInfo{});
  return out;
}

std::vector<std::string> Desktop::Fonts() {
  if (!font_list_) {
    font_list_.emplace();
    for (const QString& family : QFontDatabase::families())
      font_list_->push_back(family.toStdString());
  }
  return *font_list_;
}

bool Desktop::FontsAtHand() {
  return font_list_.has_value();
}

bool Desktop::ModalIdle(Window&) {
  // Only a clock that never waits asks; the user acts on the desktop, not this backend.
  return false;
}

}  // namespace gui::qt
