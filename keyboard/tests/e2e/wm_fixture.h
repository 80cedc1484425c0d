#pragma once
// The keyboard program on a desktop with a real window manager (openbox) on a private Xvfb, for the
// end-to-end tests of what the window manager does with its windows: a small X client holds the
// focus and records the keys that the on-screen keys, clicked at their centres, type. Every step
// waits on the server's answer (the new size or state read back), never on a fixed delay.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "gui/dialogs.h"
#include "gui/qt/desktop.h"
#include "gui/qt/tests/screen_click.h"
#include "gui/qt/tests/x_clicker.h"
#include "gui/qt/window_view.h"
#include "keyboard/Finestra1.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/labels/AvvisoLabel.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/labels/group_sheets.h"
#include "keyboard/labels/label_sheets.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/shell/AltraDimensione.h"
#include "keyboard/shell/Info.h"
#include "keyboard/shell/program_services.h"
#include "keyboard/shell/sound_bridge.h"
#include "keyboard/shell/startup.h"
#include "keyboard/tests/e2e/on_screen_keys.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/window_manager.h"
#include "platform/tests/xvfb.h"
#include "testing/temp_dir.h"

namespace wmtest {

namespace fs = std::filesystem;

using keyboard::tests::KeyShowing;

using platform::test_support::WindowState;
using platform::test_support::WmClient;
using qttest::Events;

// Counts the close requests a window's widget gets from the window manager.
class CloseRequests : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Close) ++count;
    return false;
  }
};

class KeyboardUnderWindowManager : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new platform::test_support::Xvfb();
    if (!server->ok()) return;
    wm = new platform::test_support::Openbox(server->display());
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    receiver = new platform::test_support::KeyReceiver(server->display());
    clicker = new qttest::XClicker(server->display());
    hand = new WmClient(server->display());
    services = new keyboard::ProgramServices();
    desktop = new gui::qt::Desktop();
  }
  static void TearDownTestSuite() {
    delete desktop;
    delete services;
    delete hand;
    delete clicker;
    delete receiver;
    delete wm;
    delete server;
  }

  void SetUp() override {
    if (!server->ok()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(wm->ok()) << "openbox did not start";
    ASSERT_TRUE(receiver->ok());
    ASSERT_TRUE(clicker->ok());
    ASSERT_TRUE(hand->ok());
    ASSERT_TRUE(services->on_desktop());
    setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
    setenv("HOME", home.path().c_str(), 1);  // where the file dialogs open
    StartKeyboard();
  }
  void TearDown() override { StopKeyboard(); }

  // Starts the program, with the settings file `settings` where it is not empty, once the user's
  // client has the focus (and the window manager is done with the windows of the test before);
  // the client keeps it.
  void StartKeyboard(const std::string& settings = "") {
    if (!settings.empty()) {
      std::ofstream(prefs.path() / "Preferenze QBKeyboard 1.0", std::ios::binary) << settings;
    }
    keyboard::StartupOptions options;
    options.resource_folder = QB_KEYBOARD_RESOURCES;
    program = keyboard::StartProgram(*desktop, clock, services->bundle(), options);
    sounds = std::make_unique<keyboard::PlatformSoundOutput>(services->sound());
    program->SetSoundOutput(sounds.get());
    desktop->WhenFirstShown([] { services->PrepareSpeechAndSound(); });
    ASSERT_TRUE(hand->RoundTrip());
    receiver->focus();
    program->Start();
    ASSERT_TRUE(Settles(Finestra1()));
    Turn();
    ASSERT_TRUE(hand->RoundTrip());
    ASSERT_TRUE(receiver->has_focus()) << "the focus went to window " << receiver->focused_window();
    // The releases of the clicks on the keyboard's own widget tell when a click is over.
    View(Finestra1()).installEventFilter(&releases);
  }
  void StopKeyboard() {
    dialog_watch_.reset();
    if (!program) return;
    program->Quit();
    Turn();
    program.reset();
    QCoreApplication::processEvents();
  }

  static keyboard::KeyboardWindow& Finestra1() { return keyboard::Finestra1(); }
  gui::qt::WindowView& View(gui::Window& w) { return *desktop->ViewOf(w); }
  uint32_t Xid(gui::Window& w) { return static_cast<uint32_t>(desktop->NativeWindow(w)); }
  WindowState Server(gui::Window& w) { return hand->State(Xid(w)); }
  void Turn() { program->Loop().turn(10); }
  // One step of a wait: a turn of the program's loop; inside a dialog of the toolkit's, a turn of
  // that dialog's loop only, as in the program, where the model hears of input and timers through
  // the desktop while that loop runs, never through a turn of its own loop.
  void Step() {
    if (!inside_dialog_) return Turn();
    QEventLoop pause;
    QTimer::singleShot(10, &pause, &QEventLoop::quit);
    pause.exec();
  }
  bool WaitFor(const std::function<bool()>& done, double seconds = 10) {
    return WmClient::WaitFor(
        done, [this] { Step(); }, seconds);
  }

  // Runs `body` inside the loop of the toolkit's dialog of kind D once it is up (found without
  // waiting, so a body never runs, nor blocks, before the dialog's loop does). Whatever the body
  // found, the dialog is closed afterwards should the body have left it up, and that fails the
  // test: the program's call that opened it returns, so a failure reports itself.
  template <class D>
  void InDialog(std::function<void(D&)> body) {
    dialog_watch_ = std::make_unique<QTimer>();
    dialog_watch_->setInterval(10);
    QObject::connect(dialog_watch_.get(), &QTimer::timeout, [this, body] {
      D* dialog = ShownDialog<D>();
      if (!dialog) return;
      dialog_watch_->stop();
      QPointer<D> up = dialog;
      inside_dialog_ = true;
      body(*dialog);
      EXPECT_TRUE(WaitFor([&] { return !up || !up->isVisible(); }, 5))
          << "the dialog is still up; the focus is on window " << clicker->Focus();
      inside_dialog_ = false;
      if (up && up->isVisible()) up->reject();
    });
    dialog_watch_->start();
  }
  // The window is mapped at the model's size where its widget has it and the toolkit knows it is
  // on the screen (so a click at a control's place lands there and reaches it), and a floating
  // one is kept above the others.
  bool Agrees(gui::Window& w) {
    WindowState s = Server(w);
    const QWindow* handle = View(w).windowHandle();
    return w.Visible() && s.viewable && s.width == w.Width() && s.height == w.Height() &&
           View(w).geometry().topLeft() == QPoint(s.x, s.y) && handle && handle->isExposed() &&
           (w.Frame() != 7 || s.Has("_NET_WM_STATE_ABOVE"));
  }
  // Agrees, and still does once the window manager has handled all that was asked of it by then
  // (a maximise, say, takes several rounds between the manager and the program).
  bool Settles(gui::Window& w) {
    return WaitFor([&] {
      if (!Agrees(w)) return false;
      Turn();
      return hand->RoundTrip() && (Turn(), Agrees(w));
    });
  }

  // The window and its keys agree: every shown key lies inside the window, and a click at the
  // centre of the "a" key, where it is on the screen, types it into the focused client.
  void ExpectKeysFollowTheWindow(const std::string& step) {
    auto& k = Finestra1();
    ASSERT_TRUE(Settles(k)) << step << ": the window is " << Describe(Server(k)) << ", the model "
                            << k.Width() << "x" << k.Height();
    for (gui::Control* c : k.Elements("Tasto")) {
      auto* key = dynamic_cast<gui::RectControl*>(c);
      if (!key || !key->Shown()) continue;
      EXPECT_LE(key->Left() + key->Width(), k.Width()) << step << ": key " << key->Index();
      EXPECT_LE(key->Top() + key->Height(), k.Height()) << step << ": key " << key->Index();
    }
    EXPECT_EQ(Click(KeyShowing("a"), 2), (Events{"down 38", "up 38"}))
        << step << (receiver->has_focus() ? "" : ": the client lost the focus to window ")
        << (receiver->has_focus() ? "" : std::to_string(receiver->focused_window()))
        << ", the keyboard is window " << Xid(k);
  }
  // How the server has a window: mapped or not, its size and place, its window manager's states.
  static std::string Describe(const WindowState& s) {
    std::string out = std::string(s.viewable ? "mapped " : "unmapped ") + std::to_string(s.width) +
                      "x" + std::to_string(s.height) + " at " + std::to_string(s.x) + "," +
                      std::to_string(s.y);
    for (const std::string& state : s.net_states) out += " " + state;
    return out;
  }

  Events Click(gui::RectControl& key, size_t expected) {
    return qttest::ClickAndCollect(
        View(*key.Owner()), key, *clicker, releases, [this] { Step(); }, *receiver, expected);
  }
  // A click where a control of another window of the program is, for what it does on the screen.
  // The click may hide or close that window (the control goes with it) before its release reaches
  // it.
  void ClickOn(gui::RectControl& control) {
    qttest::Releases released;
    QPointer<QWidget> view = &View(*control.Owner());
    view->installEventFilter(&released);
    // Once the window manager has done what was asked of it before (a window closing, one coming
    // back), where the server has the window: the toolkit's own mapping reads the place it last
    // reported, which on a loaded machine can lag the place it has already given the widget (and
    // the server has).
    EXPECT_TRUE(hand->RoundTrip());
    const auto window = Server(*control.Owner());
    const int x = window.x + control.Left() + control.Width() / 2;
    const int y = window.y + control.Top() + control.Height() / 2;
    clicker->Click(x, y);
    EXPECT_TRUE(WaitFor([&] { return released.count > 0 || !view || !view->isVisible(); }))
        << "clicked at " << x << "," << y << ", where window " << hand->TopLevelAt(x, y)
        << " is shown; the control's window is in " << hand->TopLevelOf(Xid(*control.Owner()));
    if (view) view->removeEventFilter(&released);
  }

  // Whether the client window `front` is above `back` in the window manager's stacking order.
  bool Above(uint32_t front, uint32_t back) {
    const auto order = hand->Stacking();
    const auto f = std::find(order.begin(), order.end(), front);
    const auto b = std::find(order.begin(), order.end(), back);
    return f != order.end() && b != order.end() && f > b;
  }

  // Empty when the client window `front` is above the client window `keys` in the window
  // manager's stacking order and their frames do not overlap; else what is wrong.
  std::string InFrontAndBeside(uint32_t front, uint32_t keys) {
    const auto order = hand->Stacking();
    const auto at = [&](uint32_t w) { return std::find(order.begin(), order.end(), w); };
    const auto f = hand->Frame(front), k = hand->Frame(keys);
    const auto rect = [](const WmClient::Rect& r) {
      return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " +
             std::to_string(r.x) + "," + std::to_string(r.y);
    };
    std::string wrong;
    if (at(front) == order.end() || at(keys) == order.end() || at(front) < at(keys))
      wrong += "not in front; ";
    if (f.x < k.x + k.width && k.x < f.x + f.width && f.y < k.y + k.height && k.y < f.y + f.height)
      wrong += "over the keys; ";
    if (wrong.empty()) return wrong;
    wrong += "the window is " + rect(f) + ", the keys " + rect(k);
    // Where the program has them, should it not agree with the server: the frame its window last
    // heard of (the widget's own can be one measured while the window manager was building it).
    const auto known = [&](uint32_t id) -> std::string {
      const QWidget* w = QWidget::find(static_cast<WId>(id));
      if (!w || !w->windowHandle()) return "unknown";
      const QRect g = w->windowHandle()->frameGeometry();
      return std::to_string(g.width()) + "x" + std::to_string(g.height()) + " at " +
             std::to_string(g.x()) + "," + std::to_string(g.y());
    };
    wrong += "; for the toolkit the window is " + known(front) + ", the keys " + known(keys);
    return wrong;
  }
  // Waits until `front` is in front of and beside the keys: the window manager stacks a window it
  // has just mapped a little after.
  void ExpectInFrontAndBeside(uint32_t front, uint32_t keys, const std::string& step) {
    std::string wrong;
    EXPECT_TRUE(WaitFor([&] { return (wrong = InFrontAndBeside(front, keys)).empty(); }))
        << step << ": " << wrong;
  }
  // In front of and beside the keys when it comes up, and still once a key has typed into it.
  void ExpectUsableWithTheKeys(uint32_t front, const std::string& step) {
    const uint32_t keys = Xid(Finestra1());
    ExpectInFrontAndBeside(front, keys, step);
    Click(KeyShowing("q"), 0);
    EXPECT_TRUE(hand->RoundTrip());
    ExpectInFrontAndBeside(front, keys, step + ", a key clicked");
  }
  // The label manager with its Add Group sheet up, both where the window manager agrees with the
  // program; null where the sheet did not come.
  keyboard::GroupNameSheet* OpenGroupSheet() {
    auto& manager = keyboard::FinestraLabel();
    if (!Settles(manager)) return nullptr;
    ClickOn(*manager.BevelButton1);  // Add Group
    auto* sheet = gui::Existing<keyboard::GroupNameSheet>();
    return sheet && Settles(*sheet) ? sheet : nullptr;
  }
  // A toolkit dialog is up for the window manager (which ignores what is asked for a window it
  // does not manage) and for the toolkit, which has heard of its map and so has sent what it held
  // until then (the dialog's activation).
  bool UpForBoth(QWidget& dialog) {
    const QWindow* handle = dialog.windowHandle();
    return hand->State(static_cast<uint32_t>(dialog.winId())).viewable && handle &&
           handle->isExposed();
  }
  // The toolkit's dialog shown now (a message box, a file dialog).
  template <class D>
  static D* ShownDialog() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    }
    return nullptr;
  }

  // The title bar's close button: waits until the window's widget has heard the request.
  void CloseFromTitleBar(gui::Window& w) {
    CloseRequests requests;
    View(w).installEventFilter(&requests);
    hand->RequestClose(Xid(w));
    EXPECT_TRUE(WaitFor([&] { return requests.count > 0; })) << w.Title();
    if (desktop->ViewOf(w)) View(w).removeEventFilter(&requests);
  }

  // The test's client takes the focus back, once the window manager has done moving it for
  // windows that went away.
  void FocusReceiver() {
    Turn();
    EXPECT_TRUE(hand->RoundTrip());
    receiver->focus();
  }
  // Types `text` on the on-screen keys, each clicked at its centre, into whatever has the focus.
  void TypeOnKeys(const std::string& text) {
    for (char c : text) Click(KeyShowing(std::string(1, c)), 0);
  }
  // Clicks a field of Qt's own (which takes the click itself) at its centre and waits until it
  // has the focus and has had the click's release: the focus can come first, with the window's,
  // and a press handled after the test's next step would undo it (a selection, say).
  void ClickField(QWidget& field) {
    // The click goes to the child there, if any (a text box's viewport).
    QWidget* child = field.childAt(field.rect().center());
    QPointer<QWidget> clicked = child ? child : &field;
    qttest::Releases released;
    clicked->installEventFilter(&released);
    const QPoint at = CentreOf(field);
    clicker->Click(at.x(), at.y());
    EXPECT_TRUE(WaitFor([&] { return field.hasFocus() && released.count > 0; }))
        << "clicked at " << at.x() << "," << at.y();
    if (clicked) clicked->removeEventFilter(&released);
  }
  // Where a widget's centre is on the screen: from where the server has its window (as in
  // ClickOn), since the toolkit's own mapping can lag a move the window manager has just made.
  QPoint CentreOf(QWidget& w) {
    EXPECT_TRUE(hand->RoundTrip());
    const WindowState s = hand->State(static_cast<uint32_t>(w.window()->winId()));
    return QPoint(s.x, s.y) + w.mapTo(w.window(), w.rect().center());
  }

  testing_support::TempDir prefs;
  testing_support::TempDir home;
  gui::SteadyClock clock;
  std::unique_ptr<keyboard::app> program;
  std::unique_ptr<keyboard::PlatformSoundOutput> sounds;
  qttest::Releases releases;
  bool inside_dialog_ = false;
  std::unique_ptr<QTimer> dialog_watch_;

  static inline platform::test_support::Xvfb* server = nullptr;
  static inline platform::test_support::Openbox* wm = nullptr;
  static inline platform::test_support::KeyReceiver* receiver = nullptr;
  static inline qttest::XClicker* clicker = nullptr;
  static inline WmClient* hand = nullptr;
  static inline keyboard::ProgramServices* services = nullptr;
  static inline gui::qt::Desktop* desktop = nullptr;
};

// Counts the window-state changes (maximised, normal) a window's widget hears of.
class StateChanges : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowStateChange) ++count;
    return false;
  }
};

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace wmtest
