// The keyboard program on a desktop with a real window manager (openbox) on a private Xvfb: the
// window manager resizes, maximises and closes its windows the way a person's title bar does, and
// the look and size commands re-lay it, while a small X client holds the focus and records the keys
// that the on-screen keys, clicked at their centres, type. Every step waits on the server's answer
// (the new size or state read back), never on a fixed delay.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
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

namespace {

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
    desktop->Fonts();  // the font thread reads the environment, which each test sets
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
    keyboard::StartupOptions options;
    options.resource_folder = QB_KEYBOARD_RESOURCES;
    program = keyboard::StartProgram(*desktop, clock, services->bundle(), options);
    sounds = std::make_unique<keyboard::PlatformSoundOutput>(services->sound());
    program->SetSoundOutput(sounds.get());
    desktop->WhenFirstShown([] { services->PrepareSpeechAndSound(); });
    // The user's client has the focus when the keyboard starts (once the window manager is done
    // with the windows of the test before), and keeps it.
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
  void TearDown() override {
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
  bool WaitFor(const std::function<bool()>& done) {
    return WmClient::WaitFor(done, [this] { Turn(); });
  }

  // The window is mapped at the model's size where its widget has it (so a click at a control's
  // place lands there), and a floating one is kept above the others.
  bool Agrees(gui::Window& w) {
    WindowState s = Server(w);
    return w.Visible() && s.viewable && s.width == w.Width() && s.height == w.Height() &&
           View(w).geometry().topLeft() == QPoint(s.x, s.y) &&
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
  static std::string Describe(const WindowState& s) {
    return std::string(s.viewable ? "mapped " : "unmapped ") + std::to_string(s.width) + "x" +
           std::to_string(s.height);
  }

  Events Click(gui::RectControl& key, size_t expected) {
    return qttest::ClickAndCollect(View(*key.Owner()), key, *clicker, releases, program->Loop(),
                                   *receiver, expected);
  }
  // A click where a control of another window of the program is, for what it does on the screen.
  // The click may hide or close that window (the control goes with it) before its release reaches
  // it.
  void ClickOn(gui::RectControl& control) {
    qttest::Releases released;
    QPointer<QWidget> view = &View(*control.Owner());
    view->installEventFilter(&released);
    // Where the server has the window: the toolkit's own mapping reads the place it last reported,
    // which on a loaded machine can lag the place it has already given the widget (and the server
    // has).
    const auto window = Server(*control.Owner());
    const int x = window.x + control.Left() + control.Width() / 2;
    const int y = window.y + control.Top() + control.Height() / 2;
    clicker->Click(x, y);
    EXPECT_TRUE(WaitFor([&] { return released.count > 0 || !view || !view->isVisible(); }))
        << "clicked at " << x << "," << y << ", where window " << hand->TopLevelAt(x, y)
        << " is shown; the control's window is in " << hand->TopLevelOf(Xid(*control.Owner()));
    if (view) view->removeEventFilter(&released);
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
    if (!wrong.empty()) wrong += "the window is " + rect(f) + ", the keys " + rect(k);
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
  // Clicks a screen point (a field of Qt's own, which takes the click itself) and waits until
  // `done`.
  void ClickAndWait(QPoint at, const std::function<bool()>& done) {
    clicker->Click(at.x(), at.y());
    EXPECT_TRUE(WaitFor(done));
  }
  static QPoint CentreOf(QWidget& w) { return w.mapToGlobal(w.rect().center()); }

  testing_support::TempDir prefs;
  testing_support::TempDir home;
  gui::SteadyClock clock;
  std::unique_ptr<keyboard::app> program;
  std::unique_ptr<keyboard::PlatformSoundOutput> sounds;
  qttest::Releases releases;

  static inline platform::test_support::Xvfb* server = nullptr;
  static inline platform::test_support::Openbox* wm = nullptr;
  static inline platform::test_support::KeyReceiver* receiver = nullptr;
  static inline qttest::XClicker* clicker = nullptr;
  static inline WmClient* hand = nullptr;
  static inline keyboard::ProgramServices* services = nullptr;
  static inline gui::qt::Desktop* desktop = nullptr;
};

// The size the keyboard takes for a size the user gives it in the standard look: its minimum
// width bounds the user, then the width snaps down to whole grid units and the height follows.
std::pair<int, int> StandardLookAnswer(int width) {
  width = std::max(width, 375) / 36 * 36;
  return {width, 6 * 2 * (width / 36) + 16};
}

TEST_F(KeyboardUnderWindowManager, ResizesAndAMaximiseByTheWindowManagerKeepTheWindowAndItsKeys) {
  auto& k = Finestra1();
  EXPECT_EQ(hand->AskedButtons(Xid(k)),
            (std::vector<std::string>{"close", "minimize", "maximize"}));
  ExpectKeysFollowTheWindow("start");
  const std::pair<int, int> sizes[] = {{600, 300}, {440, 160}, {800, 200}, {333, 170}, {520, 150}};
  for (auto [width, height] : sizes) {
    const std::string step = "resized to " + std::to_string(width) + "x" + std::to_string(height);
    hand->Resize(Xid(k), width, height);
    const auto answer = StandardLookAnswer(width);
    EXPECT_TRUE(WaitFor([&] {
      WindowState s = Server(k);
      return s.width == answer.first && s.height == answer.second && Agrees(k);
    })) << step
        << ": the window is " << Describe(Server(k));
    ExpectKeysFollowTheWindow(step);
  }

  // A maximise is the user's resize to the screen's free area: the width snaps, the height stays
  // the keyboard's own, and the window leaves the maximised state.
  hand->Maximize(Xid(k));
  EXPECT_TRUE(WaitFor([&] { return k.Width() > 900 && Agrees(k); }))
      << "maximised: the window is " << Describe(Server(k)) << ", the model " << k.Width() << "x"
      << k.Height();
  EXPECT_FALSE(Server(k).Has("_NET_WM_STATE_MAXIMIZED_HORZ"));
  EXPECT_EQ(k.Height(), StandardLookAnswer(k.Width()).second);
  ExpectKeysFollowTheWindow("maximised");
}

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

// The mini window's design has no maximise button, but openbox offers one on every window: a
// maximise is turned back, the window keeps its size (it would otherwise cover the screen and
// swap with the keyboard under a resting pointer), and the user can still resize it.
TEST_F(KeyboardUnderWindowManager, AMaximiseOfTheMiniWindowIsTurnedBackAndItStaysResizable) {
  auto& k = Finestra1();
  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(mini));
  const int width = mini.Width(), height = mini.Height(), saved_width = k.Fin2Width;
  StateChanges changes;
  View(mini).installEventFilter(&changes);
  hand->Maximize(Xid(mini));
  EXPECT_TRUE(WaitFor([&] { return changes.count > 0; })) << "no maximise reached the window";
  EXPECT_TRUE(WaitFor([&] {
    return Settles(mini) && !Server(mini).Has("_NET_WM_STATE_MAXIMIZED_HORZ") &&
           Server(mini).width == width && Server(mini).height == height;
  })) << "the mini window is "
      << Describe(Server(mini)) << ", the model " << mini.Width() << "x" << mini.Height();
  EXPECT_EQ(mini.Width(), width);
  EXPECT_EQ(mini.Height(), height);
  EXPECT_EQ(k.Fin2Width, saved_width);
  View(mini).removeEventFilter(&changes);

  hand->Resize(Xid(mini), 150, 40);
  EXPECT_TRUE(WaitFor([&] { return mini.Width() == 150 && mini.Height() == 40 && Agrees(mini); }))
      << "the mini window is " << Describe(Server(mini));
  EXPECT_EQ(k.Fin2Width, 150);
}

TEST_F(KeyboardUnderWindowManager, LookAndSizeCommandsKeepTheWindowMappedWithItsKeys) {
  const char* commands[] = {"KeyboardLargeSize",       "AspettoTastieraridotta",
                            "AspettoTastierastandard", "KeyboardSmallSize",
                            "KeyboardSmallSize",       "AspettoTastieraestesa",
                            "KeyboardMidSize",         "AspettoTastierastandard"};
  for (const char* command : commands) {
    program->Choose(command);
    ExpectKeysFollowTheWindow(command);
  }

  // Keyboard > Other... with 600, typed on the on-screen keys into the dialog's field.
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  EXPECT_TRUE(WaitFor([&] { return View(other).isActiveWindow(); }));
  auto& k = Finestra1();
  for (const char* digit : {"6", "0", "0"}) Click(KeyShowing(digit), 0);
  EXPECT_TRUE(WaitFor([&] { return other.EditFieldDimFont->Text() == "600"; }))
      << other.EditFieldDimFont->Text();
  ClickOn(*other.PushButtonOK);
  EXPECT_TRUE(WaitFor([&] { return k.Width() == 576; })) << k.Width();
  FocusReceiver();
  ExpectKeysFollowTheWindow("Other... 600");
}

TEST_F(KeyboardUnderWindowManager, TitleBarCloseIsRefusedWhereTheDesignHasNoCloseBox) {
  auto& k = Finestra1();
  // The mini window: no title-bar buttons; a close request leaves it up, and a click on it brings
  // the keyboard back.
  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(mini));
  EXPECT_TRUE(WaitFor([&] { return !Server(k).viewable; }));
  EXPECT_EQ(hand->AskedButtons(Xid(mini)), std::vector<std::string>{});
  CloseFromTitleBar(mini);
  EXPECT_TRUE(Agrees(mini));
  EXPECT_FALSE(mini.Closed());
  ClickOn(mini.Get<gui::RectControl>("StaticText1"));
  EXPECT_TRUE(Settles(k));
  EXPECT_TRUE(WaitFor([&] { return !Server(mini).viewable; }));

  // About: only a minimise button; its Close button is its only way out, and brings the keyboard
  // back.
  program->Choose("AppleInfo");
  auto& about = keyboard::Info();
  ASSERT_TRUE(Settles(about));
  EXPECT_EQ(hand->AskedButtons(Xid(about)), std::vector<std::string>{"minimize"});
  CloseFromTitleBar(about);
  EXPECT_TRUE(Agrees(about));
  EXPECT_FALSE(about.Closed());
  ClickOn(about.Get<gui::RectControl>("PushButton1"));
  EXPECT_TRUE(Settles(k));

  // Other size keeps its close box: the request closes it, as its Cancel would.
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  const uint32_t other_window = Xid(other);
  CloseFromTitleBar(other);
  EXPECT_TRUE(WaitFor([&] { return !hand->State(other_window).viewable; }));
  FocusReceiver();
  ExpectKeysFollowTheWindow("after the dialogs");
}

}  // namespace

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The label manager's sheets block the manager alone: with the pen only, a group is named and a
// label written on the on-screen keys.
TEST_F(KeyboardUnderWindowManager, TheKeysTypeIntoTheLabelSheets) {
  auto& manager = keyboard::FinestraLabel();
  // Apart, the keyboard (which floats above) under the manager.
  auto& k = Finestra1();
  manager.SetLeft(200), manager.SetTop(30);
  k.SetTop(600);
  ASSERT_TRUE(WaitFor([&] {
    return Agrees(k) && Agrees(manager) && Server(k).y == 600 && Server(manager).y == 30;
  }));
  ClickOn(*manager.BevelButton1);  // Add Group
  auto* group_sheet = gui::Existing<keyboard::GroupNameSheet>();
  ASSERT_NE(group_sheet, nullptr);
  ASSERT_TRUE(Settles(*group_sheet));
  // Over the manager, for the window manager too, under the manager's title.
  EXPECT_EQ(hand->TransientFor(Xid(*group_sheet)), Xid(manager));
  EXPECT_EQ(hand->Title(Xid(*group_sheet)), "Labels");
  auto& group_field = *View(*group_sheet).WidgetOf(*group_sheet->EditField1);
  EXPECT_TRUE(WaitFor([&] { return group_field.hasFocus(); }));
  TypeOnKeys("math");
  EXPECT_TRUE(WaitFor([&] { return group_sheet->EditField1->Text() == "math"; }))
      << group_sheet->EditField1->Text();
  ClickOn(*group_sheet->PushButton1);  // OK
  const fs::path group = prefs.path() / "Gruppi" / "math";
  EXPECT_TRUE(WaitFor([&] { return fs::is_directory(group); }));
  EXPECT_EQ(manager.ListBox2->Text(), "math");

  ClickOn(*manager.BevelButton4);  // Add Label
  auto* label_sheet = gui::Existing<keyboard::LabelSheet>();
  ASSERT_NE(label_sheet, nullptr);
  ASSERT_TRUE(Settles(*label_sheet));
  auto& title = *View(*label_sheet).WidgetOf(*label_sheet->EditField1);
  EXPECT_TRUE(WaitFor([&] { return title.hasFocus(); }));
  TypeOnKeys("pi");
  auto& text = *View(*label_sheet).WidgetOf(*label_sheet->EditField2);
  ClickAndWait(CentreOf(text), [&] { return text.hasFocus(); });
  TypeOnKeys("314");
  EXPECT_TRUE(WaitFor([&] {
    return label_sheet->EditField1->Text() == "pi" && label_sheet->EditField2->Text() == "314";
  })) << label_sheet->EditField1->Text()
      << " / " << label_sheet->EditField2->Text();
  ClickOn(*label_sheet->PushButton1);  // OK
  EXPECT_TRUE(WaitFor([&] { return ReadFile(group / "pi") == "314"; })) << ReadFile(group / "pi");
  FocusReceiver();
  ExpectKeysFollowTheWindow("after the sheets");
}

// File > Save on notes never saved asks for a name in the toolkit's file dialog, which opens in
// the home folder; the keyboard types the name into it and its Return key saves.
TEST_F(KeyboardUnderWindowManager, TheKeysTypeAFileNameIntoTheSaveDialog) {
  auto& k = Finestra1();
  k.CampoTesto->SetText("Notes of the day");
  bool typed = false;
  // Runs inside the dialog's loop, once it is up.
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] {
      dialog = qobject_cast<QFileDialog*>(QApplication::activeWindow());
      return dialog && QApplication::focusWidget();
    })) << "no file dialog came up with the focus";
    EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), home.path());
    auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Doc QBKeyboard");
    EXPECT_TRUE(WaitFor([&] { return name->selectedText() == name->text(); }));
    TypeOnKeys("today");
    EXPECT_TRUE(WaitFor([&] { return name->text() == "today"; })) << name->text().toStdString();
    typed = true;
    Click(k.Get<gui::RectControl>("TastoRet"), 0);
  });
  program->Choose("ArchivioRegistra");
  EXPECT_TRUE(typed);
  EXPECT_EQ(ReadFile(home.path() / "today"), "Notes of the day");
  EXPECT_EQ(k.Title(), "today");
}

// Every window the program opens comes up in front of the keep-above keyboard, and beside it where
// the screen has room, so its keys can type into it; a design's place is kept where it leaves the
// keys free. The keyboard lies along the top of the screen.
TEST_F(KeyboardUnderWindowManager, TheProgramsWindowsComeUpInFrontOfTheKeysAndBesideThem) {
  auto& k = Finestra1();
  k.SetLeft((1024 - k.Width()) / 2);
  k.SetTop(30);
  ASSERT_TRUE(WaitFor([&] { return Agrees(k) && Server(k).y == 30; }));

  // Other size: centred, as designed, which leaves the keys free.
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  EXPECT_EQ(other.Left(), (1024 - other.Width()) / 2);
  ExpectUsableWithTheKeys(Xid(other), "Other size");
  other.Close();

  // The label manager (its place is the program's), its sheets and the warning sheet.
  auto& manager = keyboard::FinestraLabel();
  ASSERT_TRUE(Settles(manager));
  ExpectUsableWithTheKeys(Xid(manager), "the label manager");
  ClickOn(*manager.BevelButton1);  // Add Group
  auto* group_sheet = gui::Existing<keyboard::GroupNameSheet>();
  ASSERT_NE(group_sheet, nullptr);
  ASSERT_TRUE(Settles(*group_sheet));
  ExpectUsableWithTheKeys(Xid(*group_sheet), "the group sheet");
  ClickOn(*group_sheet->PushButton2);  // Cancel
  ClickOn(*manager.BevelButton2);      // Remove Group, with none selected: refused
  auto& warning = keyboard::AvvisoLabel();
  ASSERT_TRUE(Settles(warning));
  ExpectUsableWithTheKeys(Xid(warning), "the warning sheet");
  ClickOn(*warning.PushButton1);
  manager.Close();

  // Preferences, modal within the keyboard (checked inside its loop).
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto& prefs = keyboard::Preferenze();
    EXPECT_TRUE(Settles(prefs));
    ExpectUsableWithTheKeys(Xid(prefs), "Preferences");
    checked = true;
    ClickOn(*prefs.PushButton2);  // Cancel
  });
  program->Choose("ApplePreferenze");
  EXPECT_TRUE(checked);

  // A message box ("Can't speak :-(") and the file dialog of File > Save.
  checked = false;
  QTimer::singleShot(0, [&] {
    QMessageBox* box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = ShownDialog<QMessageBox>()) != nullptr; }));
    ExpectUsableWithTheKeys(static_cast<uint32_t>(box->winId()), "a message box");
    checked = true;
    box->accept();
  });
  gui::MsgBox("Can't speak :-(");
  EXPECT_TRUE(checked);
  checked = false;
  QTimer::singleShot(0, [&] {
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (dialog = ShownDialog<QFileDialog>()) != nullptr; }));
    ExpectUsableWithTheKeys(static_cast<uint32_t>(dialog->winId()), "the save dialog");
    checked = true;
    dialog->reject();
  });
  program->Choose("ArchivioRegistra");
  EXPECT_TRUE(checked);
}

// A window opened over the keys' place moves beside them; it stays in front when the keyboard
// shrinks into the mini window and when the keyboard comes back.
TEST_F(KeyboardUnderWindowManager, AWindowStaysInFrontOfTheKeysWhenTheyShrinkIntoTheMiniWindow) {
  auto& k = Finestra1();
  k.SetLeft((1024 - k.Width()) / 2);
  k.SetTop((768 - k.Height()) / 2);
  ASSERT_TRUE(Settles(k));
  program->Choose("KeyboardOther");
  auto& other = keyboard::AltraDimensione();
  ASSERT_TRUE(Settles(other));
  ExpectInFrontAndBeside(Xid(other), Xid(k), "Other size over a keyboard mid-screen");

  ClickOn(k.Get<gui::RectControl>("TastoMINI"));
  auto& mini = keyboard::Finestra2();
  ASSERT_TRUE(Settles(mini));
  ExpectInFrontAndBeside(Xid(other), Xid(mini), "the mini window");
  ClickOn(mini.Get<gui::RectControl>("StaticText1"));
  ASSERT_TRUE(Settles(k));
  ExpectInFrontAndBeside(Xid(other), Xid(k), "the keyboard back");
  other.Close();
}
