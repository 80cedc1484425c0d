#pragma once
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <chrono>
#include <deque>
#include <map>

namespace gui {
class Control;
class RectControl;
class Window;
}  // namespace gui

namespace gui::qt {

class Desktop;

// The top-level widget of one model window. It places a widget for every control at the
// control's place (later controls on top), keeps them in step with the model, and feeds the
// user's input back: the left button and the pointer through the application's pointer (so the
// model's routing decides who gets what), the right button opens the menu bar, sizes and moves
// the user makes become UserResize/UserMove, the close box UserClose, Return/Enter/Escape and
// Control-letter shortcuts the window's keys.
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
  // Asks the window system for the model's place and size where they differ from the window's,
  // then shows or hides it.
  void Apply();
  // One control's widget (made on first sight) from the model.
  void SyncControl(Control& control);
  void SyncControls();
  QWidget* WidgetOf(const Control& control) const;
  // The control the pointer pressed and still holds down (what shows pressed), if any.
  RectControl* PressedControl() const;

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void changeEvent(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PointerTo(QPoint local);
  void ShowPressed();
  void CheckPlace();
  void TakeSize(QSize now);
  void Unmaximize();
  void AttachToParent();
  Qt::WindowFlags FlagsFor() const;

  using Steady = std::chrono::steady_clock;
  template <class T>
  struct Asked {
    T value;
    Steady::time_point when;
  };

  Desktop& desktop_;
  Window* model_;
  std::map<const Control*, QWidget*> widgets_;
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
  bool applying_ = false;     // our own geometry and state changes: not the user's
  QSize before_user_resize_;  // the model's size before the last resize it took from the user
};

}  // namespace gui::qt
