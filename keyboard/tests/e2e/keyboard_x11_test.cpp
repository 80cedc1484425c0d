// The keyboard program on the real desktop: on a private Xvfb, the Qt backend and the Linux
// services, started the way the program starts. A small X client of ours holds the focus and
// records the key events it gets; the keys are clicked at their centres on the screen through
// XTest pointer events, as a pen does.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QEvent>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "gui/qt/desktop.h"
#include "gui/qt/tests/screen_click.h"
#include "gui/qt/tests/x_clicker.h"
#include "gui/qt/window_view.h"
#include "keyboard/Finestra1.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/shell/program_services.h"
#include "keyboard/shell/sound_bridge.h"
#include "keyboard/shell/startup.h"
#include "keyboard/tests/e2e/on_screen_keys.h"
#include "platform/tests/key_receiver.h"
#include "platform/tests/xvfb.h"
#include "testing/temp_dir.h"

namespace {

using keyboard::tests::KeyShowing;

using qttest::Events;
using qttest::Releases;
using SteadyTime = std::chrono::steady_clock;

class KeyboardOnX11 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = new platform::test_support::Xvfb();
    if (!server->ok()) return;
    prefs = new testing_support::TempDir();
    setenv("XDG_CONFIG_HOME", prefs->path().c_str(), 1);
    setenv("DISPLAY", server->display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("XKB_DEFAULT_LAYOUT", "us", 1);
    receiver = new platform::test_support::KeyReceiver(server->display());
    clicker = new qttest::XClicker(server->display());
    services = new keyboard::ProgramServices();
    desktop = new gui::qt::Desktop();
    keyboard::StartupOptions options;
    options.resource_folder = QB_KEYBOARD_RESOURCES;
    program = keyboard::StartProgram(*desktop, clock, services->bundle(), options).release();
    sounds = new keyboard::PlatformSoundOutput(services->sound());
    program->SetSoundOutput(sounds);
    desktop->WhenFirstShown([] { services->PrepareSpeechAndSound(); });
    program->Start();
    // Until the keyboard window is on the screen.
    QWidget* view = desktop->ViewOf(Finestra1());
    releases = new Releases();
    if (view) view->installEventFilter(releases);
    auto deadline = SteadyTime::now() + std::chrono::seconds(10);
    while (SteadyTime::now() < deadline &&
           !(view && view->windowHandle() && view->windowHandle()->isExposed()))
      program->Loop().turn(20);
  }
  static void TearDownTestSuite() {
    delete program;
    delete releases;
    delete sounds;
    delete desktop;
    delete services;
    delete clicker;
    delete receiver;
    delete prefs;
    delete server;
  }
  void SetUp() override {
    if (!server->ok()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(receiver->ok());
    ASSERT_TRUE(clicker->ok());
    ASSERT_TRUE(services->on_desktop());
    ASSERT_NE(desktop->ViewOf(Finestra1()), nullptr);
  }

  static keyboard::KeyboardWindow& Finestra1() { return keyboard::Finestra1(); }

  // Clicks at the control's centre on the screen; collects what the focused client gets.
  static Events Click(gui::RectControl& key, size_t expected) {
    return qttest::ClickAndCollect(*desktop->ViewOf(Finestra1()), key, *clicker, *releases,
                                   program->Loop(), *receiver, expected);
  }

  // Turns the loop until `done` holds or 5 s have passed; answers whether it holds.
  template <class F>
  static bool TurnUntil(F done) {
    const auto deadline = SteadyTime::now() + std::chrono::seconds(5);
    while (!done() && SteadyTime::now() < deadline) program->Loop().turn(20);
    return done();
  }
  // A point of a control's widget (in the widget's own coordinates) on the screen.
  static QPoint OnScreen(gui::RectControl& control, QPoint at) {
    QWidget* widget = desktop->ViewOf(*control.Owner())->WidgetOf(control);
    return widget->mapToGlobal(at);
  }

  static inline gui::SteadyClock clock;
  static inline platform::test_support::Xvfb* server = nullptr;
  static inline testing_support::TempDir* prefs = nullptr;
  static inline platform::test_support::KeyReceiver* receiver = nullptr;
  static inline qttest::XClicker* clicker = nullptr;
  static inline keyboard::ProgramServices* services = nullptr;
  static inline gui::qt::Desktop* desktop = nullptr;
  static inline keyboard::app* program = nullptr;
  static inline keyboard::PlatformSoundOutput* sounds = nullptr;
  static inline Releases* releases = nullptr;
};

// Key codes on Xvfb's evdev keymap: a 38, Shift_L 50, Return 36, Left 113.
TEST_F(KeyboardOnX11, ClickedKeysReachTheFocusedClientWhichKeepsTheFocus) {
  uint32_t focus = clicker->Focus();
  ASSERT_TRUE(Finestra1().Visible());

  EXPECT_EQ(Click(KeyShowing("a"), 2), (Events{"down 38", "up 38"}));

  // Shift latches (held down from the latch on), joins the next key, then lets go.
  auto& shift = Finestra1().Get<gui::BevelButton>("TastoShift1");
  Events shifted = Click(shift, 1);
  EXPECT_TRUE(shift.Value());  // shown pressed while latched
  for (auto& e : Click(KeyShowing("A"), 3)) shifted.push_back(e);
  EXPECT_EQ(shifted, (Events{"down 50", "down 38 shift", "up 38 shift", "up 50 shift"}));
  EXPECT_FALSE(shift.Value());  // let go after the key

  EXPECT_EQ(Click(Finestra1().Get<gui::RectControl>("TastoRet"), 2), (Events{"down 36", "up 36"}));
  EXPECT_EQ(Click(Finestra1().Get<gui::RectControl>("TastoSINISTRA"), 2),
            (Events{"down 113", "up 113"}));
  EXPECT_EQ(clicker->Focus(), focus);
}

// The label manager's lists hold more rows than fit (11 whole rows): the wheel over the labels and
// a click on the groups' scroll bar, as a pen gives it, bring the rows below into reach.
TEST_F(KeyboardOnX11, LabelsAndGroupsBelowTheRowsThatFitAreReachedByScrolling) {
  namespace fs = std::filesystem;
  const fs::path root = prefs->path() / "Gruppi";
  auto numbered = [](const char* prefix, int i) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", prefix, i);
    return std::string(name);
  };
  for (int g = 0; g < 20; ++g) fs::create_directories(root / numbered("G", g));
  for (int i = 0; i < 30; ++i) std::ofstream(root / "G00" / numbered("L", i)) << "text " << i;
  Finestra1().GruppoSel = "G00";
  Finestra1().Hide();  // it floats above every window
  keyboard::LabelManagerWindow& m = keyboard::FinestraLabel();
  m.Show();
  QWidget* view = desktop->ViewOf(m);
  ASSERT_TRUE(TurnUntil([&] { return view->windowHandle() && view->windowHandle()->isExposed(); }));
  ASSERT_EQ(m.ListBox1->ListCount(), 30);
  ASSERT_EQ(m.ListBox2->ListCount(), 20);

  // The wheel over the labels, then the last row in view: the last label.
  gui::ListBox& labels = *m.ListBox1;
  QPoint over_labels = OnScreen(labels, QPoint(60, 30));
  clicker->Wheel(over_labels.x(), over_labels.y(), 10);
  EXPECT_TRUE(TurnUntil([&] { return labels.ScrollPosition() == 19; })) << labels.ScrollPosition();
  QPoint last_label = OnScreen(labels, QPoint(60, 10 * 20 + 10));
  clicker->Click(last_label.x(), last_label.y());
  EXPECT_TRUE(TurnUntil([&] { return labels.ListIndex() == 29; })) << labels.ListIndex();
  EXPECT_EQ(m.EditField1->Text(), "text 29");

  // A click low in the groups' scroll bar pages down; the last row in view is then the last group.
  gui::ListBox& groups = *m.ListBox2;
  auto* tree = static_cast<QTreeWidget*>(desktop->ViewOf(m)->WidgetOf(groups));
  QScrollBar* bar = tree->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  QPoint trough = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() - 2 * bar->width()));
  clicker->Click(trough.x(), trough.y());
  EXPECT_TRUE(TurnUntil([&] { return groups.ScrollPosition() == 9; })) << groups.ScrollPosition();
  QPoint last_group = OnScreen(groups, QPoint(60, 10 * 20 + 10));
  clicker->Click(last_group.x(), last_group.y());
  EXPECT_TRUE(TurnUntil([&] { return groups.Text() == "G19"; })) << groups.Text();
  EXPECT_EQ(m.StaticText1->Text(), "G19");

  m.Close();
  Finestra1().Show();
}

}  // namespace
