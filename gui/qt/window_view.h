#pragma once
#include <QPoint>
#include <QSize>
#include <QWidget>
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

  // Window properties from the model: flags, title, sizes, place, visibility.
  void Sync();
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
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void PointerTo(QPoint local);
  void ShowPressed();
  void CheckPlace();
  Qt::WindowFlags FlagsFor() const;

  Desktop& desktop_;
  Window* model_;
  std::map<const Control*, QWidget*> widgets_;
  // Sizes and places asked by the model and not yet reported back by the window system.
  std::deque<QSize> asked_sizes_;
  std::deque<QPoint> asked_places_;
  RectControl* press_ = nullptr;  // the control under the left button's press
  RectControl* shown_pressed_ = nullptr;
  bool flags_set_ = false;
  bool placed_ = false;
};

}  // namespace gui::qt
