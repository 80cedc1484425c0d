#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/backend.h"
#include "gui/clock.h"

class QApplication;
class QDialog;
class QMargins;
class QMenu;
class QObject;
class QPoint;
class QRect;
class QSocketNotifier;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace gui::qt {

struct InFrontOf;
class WindowView;

// The class library on the desktop through Qt 6 Widgets. The model stays the truth: every window
// gets a top-level widget that draws it and its controls where the model puts them, and the user's
// input on those widgets goes back through the model's own entry points (the pointer, UserResize,
// UserMove, UserClose, KeyPress, a field's text, a slider's value).
//
// The model's loop drives: each turn hands its wait to Qt (the event loop's waiter), and one Qt
// timer stands at the clock's next deadline so the model's timers also run while Qt runs a loop of
// its own (a message box, a file dialog, a pop-up menu).
//
//   gui::qt::Desktop desktop(argc, argv);
//   gui::SteadyClock clock;
//   MyApp app(desktop, clock);        // attaches: waiter, transparency
//   ...                               // menu bar, default window
//   return app.Run();
class Desktop : public Backend {
 public:
  // Uses the running QApplication, or makes one from argc/argv.
  Desktop(int& argc, char** argv);
  Desktop();
  ~Desktop() override;
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  Application& App() const { return *app_; }
  // The top-level widget drawing `window` (null once it has closed).
  WindowView* ViewOf(const Window& window) const;
  // The menu bar as a pop-up menu: what a right-click in a window opens. Null before the first.
  QMenu* MenuBarPopUp() const { return menubar_popup_.get(); }
  // Opens the whole menu bar as a pop-up at a screen point (the menus are brought up to date
  // first). Chosen items run once the menu has closed.
  void PopUpMenuBar(int screen_x, int screen_y);
  // Whether a menu of the program's (the menu bar, a bevel button's pop-up) is open: it opens over
  // the window it was asked from, and counts as part of that window while it is open.
  bool MenuOpen() const;
  // The tray icon, where the desktop has a tray, from the first drawing of a window on.
  QSystemTrayIcon* Tray() const { return tray_.get(); }

  // The deadline timer: armed at the clock's next due call (ms from now), or nothing when idle.
  std::optional<int> DeadlineIn() const;
  // What the deadline timer does when it times out: runs the due calls and re-arms.
  void WakeAtDeadline();

  // Whether a bevel button's pop-up menu ran since the last call (its menu took the release).
  bool TakePopUpRan() { return std::exchange(popup_ran_, false); }

  // A window's place, size and visibility changed in the model: its view applies them once, at
  // Flush(), which runs at the next turn of the loop (or of a loop of Qt's own).
  void Schedule(WindowView& view);
  // Applies what Schedule() collected. The loop does it before each wait and before Qt runs a loop
  // of its own; tests call it to see the model's changes on the screen at once.
  void Flush();

  // Runs `then` once, on the loop, just after a window of the program was first drawn on the
  // screen: for work that only some settings need and that start-up should not wait for.
  void WhenFirstShown(std::function<void()> then);
  // A window's widget was drawn (its view tells).
  void WindowDrawn();

  // The native window (an X window id on X11) drawing `window`, made on first ask; 0 when closed.
  uint64_t NativeWindow(const Window& window) const;

  // The program's windows in front of those of OwnWindowsInFront (the keyboard's and the mini
  // window's, whose keys type into them). Where a window whose client area the program wants at
  // `want` opens: there when its frame covers none of them; else beside them where the screen has
  // room, and where it has none, covering the least of what they keep uncovered.
  // `own_frame`: the window's frame where the window manager has drawn it already.
  QPoint PlaceInFront(const QRect& want, const QMargins* own_frame = nullptr) const;
  // A window of OwnWindowsInFront came up, or the program changed its place or size: the
  // program's windows covering what it keeps uncovered move aside.
  void OwnWindowsInFrontShown(WindowView& shown);
  // The user moved or resized a window: a window of the program that the user's move leaves over
  // what the keys keep uncovered (the keys moved over it, or it over them) lies under the keys, so
  // they stay in view and in reach, until it no longer covers them. One the window manager gives
  // back the program's place (leaving a maximise) moves beside them instead.
  void UserPlaced(WindowView& placed);
  // Whether a shown window of the program covers what a shown window of OwnWindowsInFront keeps
  // uncovered.
  bool CoversKeys(const QWidget& window) const;
  // The windows of OwnWindowsInFront shown now are raised in their layer (over a floating window
  // of the program that went under them).
  void RaiseKeys();
  // A window back from minimised brings back its sheets, and a sheet its window.
  void BackWithSheets(WindowView& back);
  // The window's own transient-for changed: its shown sheets are made transient for it again.
  void SheetsKeptOver(WindowView& window);
  // A window back from minimised over what the keys keep uncovered moves beside them, where the
  // screen has room.
  void BackInFront(WindowView& back);
  // A dialog of the toolkit's own opens where PlaceInFront puts it, centred as the toolkit would.
  void OpenInFront(QWidget& dialog);

  // Opacity for a transparency level: 0 opaque, larger more transparent, never invisible.
  static double OpacityFor(int level);

  // ---- Backend
  void Attach(Application& app) override;
  void Detach(Application& app) override;
  void WindowOpened(Window& window) override;
  void WindowChanged(Window& window) override;
  void WindowClosed(Window& window) override;
  void ControlChanged(Control& control) override;
  void MenuChanged(MenuItem&) override {}
  int PopUp(BevelButton& button) override;
  std::optional<std::string> OpenDialog(const std::string& file_type) override;
  std::optional<std::string> SaveDialog(const std::string& file_type,
                                        const std::string& default_name) override;
  void MessageBox(const std::string& text) override;
  void Beep() override;
  std::string ClipboardText() override;
  void SetClipboardText(const std::string& text) override;
  std::vector<ScreenInfo> Screens() override;
  std::vector<std::string> Fonts() override;
  bool FontsAtHand() override;
  bool ModalIdle(Window& modal) override;

  // Counts Qt events being handled by our widgets: a closed window's widget is deleted only when
  // none is (it may be the one whose handler closed it).
  struct Handling {
    Handling();
    ~Handling();
  };

 private:
  bool Wait(Millis max_wait, const std::vector<int>& fds);
  int RunDialog(QDialog& dialog);
  std::optional<std::string> FileDialog(bool save, const std::string& file_type,
                                        const std::string& default_name);
  void Watch(const std::vector<int>& fds);
  void ServeOutsideWait();
  void EndQtLoopsIfQuitting();
  void Rearm();
  // Arms the deadline at the clock's next due call where that comes before it (never later).
  void ArmForNextDue();
  void Bury();
  void FillMenuBar(QMenu& menu);
  void MenuClosed();
  QMargins TypicalFrame() const;
  // The windows of OwnWindowsInFront shown now, on the screen, framed as the window manager has
  // framed them (`unknown` where it has not yet).
  std::vector<InFrontOf> InFrontAreas(const QMargins& unknown) const;
  void ShowTray();

  std::unique_ptr<QApplication> own_qapp_;
  Application* app_ = nullptr;
  bool popup_ran_ = false;
  int menus_running_ = 0;      // bevel buttons' pop-up menus in their loops
  bool menubar_open_ = false;  // the menu bar's pop-up, from its showing until it has gone
  std::unique_ptr<QTimer> deadline_;
  // The model's descriptors, watched also while Qt turns a loop of its own.
  std::map<int, std::unique_ptr<QSocketNotifier>> notifiers_;
  bool waiting_ = false;
  std::unique_ptr<QObject> flush_context_;  // queued flushes die with it
  std::unique_ptr<QObject> input_filter_;
  std::vector<QDialog*> dialogs_;  // the toolkit's dialogs running now
  std::vector<WindowView*> scheduled_;
  bool flush_posted_ = false;
  std::function<void()> first_shown_;
  // The font families, once asked for. Listing them reads the whole font configuration, as the
  // first drawing of text does: listed ahead of the first window, even on a thread of their own,
  // they held its mapping back and brought its drawing no sooner.
  std::optional<std::vector<std::string>> font_list_;
  std::map<const Window*, WindowView*> views_;
  std::vector<WindowView*> dead_;
  std::unique_ptr<QMenu> menubar_popup_;
  std::vector<std::unique_ptr<QMenu>> retired_menus_;
  bool tray_wanted_ = false;  // an application is attached and its tray icon not yet asked for
  std::unique_ptr<QMenu> tray_menu_;
  std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace gui::qt
