// The yardstick for the keyboard's start-up: the least a Qt 6 Widgets program that posts keys
// does before its window is on the screen: the application, an X connection with XTest, and one
// window shown. It stays up until it is killed.
#include <QApplication>
#include <QWidget>

// After Qt's headers: X11's macros (Bool, Status) clash with them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Display* display = XOpenDisplay(nullptr);
  int event, error, major, minor;
  if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) return 1;
  QWidget window;
  window.setWindowTitle("Bare Qt window");
  window.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  window.resize(396, 148);
  window.show();
  int status = app.exec();
  XCloseDisplay(display);
  return status;
}
