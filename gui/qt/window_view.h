#pragma once
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gui/qt/bevel_faces.h"
#include "gui/qt/x11_stacking.h"

namespace gui {
class BevelButton;
class Control;
class RectControl;
class Window;
}  // namespace gui

namespace gui::qt {

class Desktop;

// The top-level widget of one model window. It draws the window's bevel buttons (the keyboard's
// keys) itself, in one pass, and places a widget for every other control at the control's place
// (later controls on top); it keeps them in step with the model and feeds the user's input back:
// the left button and the pointer through the application's pointer (so the model's routing
// decides who gets what), the right button opens the menu bar, sizes and moves the user or the
// window manager makes become UserResize/UserMove (a maximise too), the close box UserClose
// (refused where the design has no close box), Return/Enter/Escape and Control-letter shortcuts
// the window's keys.
//
// The window's flags are set when they first apply and again only when the model's frame or
// buttons change. What changed in the model (controls, place, size, visibility) is applied by
// Apply(), once per turn of the loop (the desktop calls it), so the window manager is asked for
// the model's final geometry only, and each control follows once however often it changed.
class WindowView : public QWidget {
 public:
  WindowView(Desktop& desktop, Window& model);
  ~WindowView() override;

  Window* Model() const { return model_; }
  // The model window went away: the widget no longer touches it.
  void Detach();

  // Window properties from the model: flags, title and size bounds now; place, size and
  // visibility at the next Apply().
  void Sync();
  // Brings the changed controls' widgets up to date, asks the window system for the model's place
  // and size where they differ from the window's, then shows or hides it.
  void Apply();
  // A control changed in the model: its widget follows at the next Apply(), once however many of
  // its properties changed meanwhile.
  void ControlChanged(Control& control);
  // One control's widget (made on first sight) from the model, now.
  void SyncControl(Control& control);
  void SyncControls();
  QWidget* WidgetOf(const Control& control) const;
  // How a bevel button is drawn: where, its caption (as it reads) and the part of the button the
  // caption has, its font, whether it shows pressed, and whether it shows a picture instead.
  struct BevelLook {
    QRect rect;
    QRect caption_room;
    QString caption;
    QFont font;
    bool down = false;
    bool picture = false;
  };
  BevelLook LookOf(const BevelButton& button) const;
  // The control the pointer pressed and still holds down (what shows pressed), if any.
  RectControl* PressedControl() const;
  // A menu of the program's has closed: a leave held while it was open is raised now if the
  // pointer is away from the window.
  void LeaveIfAway();
  // What the window manager did to the window: rewrote its state (maximised, full screen, ...),
  // took it on, or was done with it after a hide.
  void WindowManagerChanged(WindowManagerChange change);
  // The window manager holds the window maximised, as the user asked, with the size the model
  // took from it: it lies under the keys (in its own layer) until it is no longer maximised.
  bool HeldMaximised() const { return held_maximised_; }
  // The user left the window over what the keys keep uncovered: it lies under them while it does.
  bool UserOverKeys() const { return user_over_keys_; }
  // Where the program last put the window (a window the window manager gives back its earlier
  // place, after a maximise, is there by the program's doing, not the user's).
  bool AtProgramsPlace() const { return geometry() == programs_place_; }
  void SetUserOverKeys(bool over);

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PointerTo(QPoint local);
  void ShowPressed();
  void CheckPlace();
  void KeysWhereAsked();
  void BackFromMinimised();
  void TakeSize(QSize now);
  void CheckMaximised();
  bool ServerMaximised();
  void LeaveMaximisedFor(QSize restored, QPoint restored_at);
  void TurnBackMaximise();
  bool TurningBack();
  void BringBack();
  void ApplyLayer();
  bool FillsScreen(QSize size) const;
  WindowView* SheetParentView() const;
  Qt::WindowFlags FlagsFor() const;
  // What kind of control it is, found once per control: a dynamic_cast for every control on
  // every change and paint cost a caption pass a fifth of its time.
  struct Kind {
    BevelButton* bevel = nullptr;
    RectControl* rect = nullptr;
    bool panel = false;
  };
  const Kind& KindOf(Control& control);

  using Steady = std::chrono::steady_clock;
  template <class T>
  struct Asked {
    T value;
    Steady::time_point when;
  };

  Desktop& desktop_;
  Window* model_;
  std::map<const Control*, QWidget*> widgets_;
  std::map<const Control*, QRect> drawn_;  // where each bevel button was last drawn
  std::unordered_map<const Control*, Kind> kinds_;
  QRect to_draw_;  // what Apply() found to draw again
  bool draw_all_ = false;
  BevelFaces faces_;
  std::vector<Control*> changed_;  // since the last Apply(), in the order they changed
  std::unordered_set<const Control*> changed_set_;
  // Sizes and places asked of the window system and not yet reported back by it. An answer the
  // window manager never gives is forgotten after a while, so a later resize by the user to that
  // same size is not taken for it.
  std::deque<Asked<QSize>> asked_sizes_;
  std::deque<Asked<QPoint>> asked_places_;
  RectControl* press_ = nullptr;  // the control under the left button's press
  RectControl* shown_pressed_ = nullptr;
  Qt::WindowFlags applied_flags_;
  bool flags_set_ = false;
  bool placed_ = false;
  bool placed_in_front_ = false;  // placed clear of the keys for its first showing
  bool applying_ = false;         // our own geometry and state changes: not the user's
  bool leave_held_ = false;       // the pointer left for a menu of the program's still open
  QSize before_user_resize_;      // the model's size before the last resize it took from the user
  bool turning_back_ = false;     // a maximise is being undone
  bool was_minimised_ = false;   // minimised by the window manager, as the toolkit last told
  bool held_maximised_ = false;   // maximised by the user, at a size the model took
  bool leaving_maximised_ = false;  // asked to leave a maximise the model did not take
  bool user_over_keys_ = false;
  QRect programs_place_;
  bool under_keys_ = false;  // as last applied: out of the program's place in front of the keys
  // The window manager's maximised state as last read from the server; read again only once the
  // window manager has rewritten the state (or the window was shown afresh).
  std::optional<bool> wm_maximised_;
  int shows_applied_ = 0;  // the model's shows that Apply() has brought to the screen
  bool managed_ = false;      // the window manager has it (WM_STATE)
  bool withdrawing_ = false;  // hidden, and the window manager not yet done with it
  bool taking_in_ = false;    // shown, and the window manager not yet done taking it in
  bool withdraw_bound_armed_ = false;  // the bound on this hide's withdrawal wait is set
  int withdraw_waits_ = 0;  // bounds each wait for a withdrawal the window manager never tells
};

}  // namespace gui::qt
