// On a private Xvfb: a tiny on-screen keyboard of our own on the Qt backend posts keys through
// the platform's XTest poster to a real X client that has the focus. Clicks come as XTest pointer
// events at the keys' on-screen centres, the way a user's pen does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QEvent>
#include <QFontDatabase>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <memory>

#include "gui/gui.h"
#include "gui/qt/desktop.h"
#include "gui/qt/tests/screen_click.h"
#include "gui/qt/tests/x_clicker.h"
#include "gui/qt/window_view.h"
#include "platform/key_poster.h"
#include "platform/key_poster_x11.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/xvfb.h"

// After Qt's headers: X11's macros (Bool, Status) clash with them.
#include <X11/Xlib.h>

namespace {

using qttest::Events;
using qttest::Releases;
using Clock = std::chrono::steady_clock;

class TinyApp : public gui::Application {
 public:
  using Application::Application;
};

// Four keys in a floating window, the way the keyboard posts them: a press posts at once (the
// key's MouseDown takes the press), and a latched Shift joins the next key and then lets go.
class TinyKeyboard : public gui::Window {
 public:
  platform::KeyPoster* poster = nullptr;
  gui::BevelButton* shift = nullptr;

 protected:
  void Layout() override {
    SetTitle("Tiny keyboard");
    SetFrame(7);
    SetLeft(300);
    SetTop(300);
    SetWidth(260);
    SetHeight(60);
  }
  void CreateControls() override {
    Key("a", 0, 0x00);
    shift = &Key("Shift", 1, platform::kMacShift);
    shift->SetButtonType(1);
    Key("Return", 2, 0x24);
    Key("Left", 3, 0x7B);
  }
  void Open() override { Show(); }

 private:
  gui::BevelButton& Key(const std::string& name, int column, int code) {
    auto& key = New<gui::BevelButton>(name);
    key.SetBounds(10 + column * 60, 10, 50, 40);
    key.SetCaption(name);
    if (code == platform::kMacShift) return key;  // latches by its click
    key.Handlers().Bind("MouseDown", [this, code](gui::Control&, const gui::EventArgs&) {
      bool latched = shift->Value();
      if (latched) poster->post_key(platform::kMacShift, true);
      poster->press_key(code);
      if (latched) {
        poster->post_key(platform::kMacShift, false);
        shift->SetValue(false);
      }
      return true;
    });
    return key;
  }
};

// The desktop's tray, as a panel offers it: a window owning the tray selection of screen 0. The
// icons' requests to dock are left unanswered.
class TrayOwner {
 public:
  explicit TrayOwner(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
    if (!display_) return;
    ::Window owner =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False), owner,
                       CurrentTime);
    XSync(display_, False);
  }
  ~TrayOwner() {
    if (display_) XCloseDisplay(display_);
  }
  TrayOwner(const TrayOwner&) = delete;
  TrayOwner& operator=(const TrayOwner&) = delete;

 private:
  Display* display_;
};

class X11EndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new platform::test_support::Xvfb();
    if (!server->ok()) return;
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    receiver = new platform::test_support::KeyReceiver(server->display());
    poster = platform::make_x11_key_poster(server->display().c_str()).release();
    clicker = new qttest::XClicker(server->display());
    tray = new TrayOwner(server->display());
    desktop = new gui::qt::Desktop();
    app = new TinyApp(*desktop, clock);
    keyboard = &gui::Create<TinyKeyboard>();
    keyboard->poster = poster;
    app->Start();
    tray_before_drawn = desktop->Tray() != nullptr;
    // Until the window is on the screen and the tray icon has been asked for.
    auto deadline = Clock::now() + std::chrono::seconds(5);
    QWidget* view = desktop->ViewOf(*keyboard);
    releases = new Releases();
    view->installEventFilter(releases);
    while (Clock::now() < deadline &&
           !(view->windowHandle() && view->windowHandle()->isExposed() && desktop->Tray()))
      app->Loop().turn(20);
  }
  static void TearDownTestSuite() {
    delete app;
    delete releases;
    delete desktop;
    delete tray;
    delete clicker;
    delete poster;
    delete receiver;
    delete server;
  }
  void SetUp() override {
    if (!server->ok()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(receiver->ok());
    ASSERT_NE(poster, nullptr);
    ASSERT_TRUE(clicker->ok());
  }

  // Clicks the key at its centre on the screen and collects what the receiver gets.
  static Events Click(const std::string& name, size_t expected) {
    return qttest::ClickAndCollect(*desktop->ViewOf(*keyboard),
                                   keyboard->Get<gui::BevelButton>(name), *clicker, *releases,
                                   app->Loop(), *receiver, expected);
  }

  static inline gui::SteadyClock clock;
  static inline platform::test_support::Xvfb* server = nullptr;
  static inline platform::test_support::KeyReceiver* receiver = nullptr;
  static inline platform::KeyPoster* poster = nullptr;
  static inline qttest::XClicker* clicker = nullptr;
  static inline TrayOwner* tray = nullptr;
  static inline bool tray_before_drawn = false;
  static inline gui::qt::Desktop* desktop = nullptr;
  static inline TinyApp* app = nullptr;
  static inline TinyKeyboard* keyboard = nullptr;
  static inline Releases* releases = nullptr;
};

// Key codes on Xvfb's evdev keymap: a 38, Shift_L 50, Return 36, Left 113.
TEST_F(X11EndToEnd, ClickedKeysReachTheFocusedClientWhichKeepsTheFocus) {
  uint32_t focus = clicker->Focus();
  EXPECT_EQ(Click("a", 2), (Events{"down 38", "up 38"}));
  // Shift latches (nothing posted), joins the next key, then lets go.
  EXPECT_EQ(Click("Shift", 0), Events{});
  EXPECT_TRUE(keyboard->shift->Value());
  EXPECT_EQ(Click("a", 4), (Events{"down 50", "down 38 shift", "up 38 shift", "up 50 shift"}));
  EXPECT_FALSE(keyboard->shift->Value());
  EXPECT_EQ(Click("Return", 2), (Events{"down 36", "up 36"}));
  EXPECT_EQ(Click("Left", 2), (Events{"down 113", "up 113"}));
  EXPECT_EQ(clicker->Focus(), focus);
}

// What the backend does once a window is on the screen, not before: the tray icon (finding the
// desktop's tray waits on the session bus and the X server). The font list is read while the
// toolkit starts and is the toolkit's own.
TEST_F(X11EndToEnd, TheTrayIconComesOnceAWindowIsDrawnAndTheFontsAreTheToolkits) {
  EXPECT_FALSE(tray_before_drawn);
  ASSERT_NE(desktop->Tray(), nullptr);
  EXPECT_TRUE(desktop->Tray()->isVisible());
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
  EXPECT_FALSE(families.empty());
  EXPECT_EQ(desktop->Fonts(), families);
}

}  // namespace
