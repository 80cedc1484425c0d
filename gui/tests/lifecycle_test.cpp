// Quit, closing and deferred destruction, single-instance accessors and the modal loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"

namespace {

using Log = std::vector<std::string>;
Log journal;

class App : public gui::Application {
 public:
  using Application::Application;
};

// Closing it quits, as the keyboard window does.
class MainWindow : public gui::Window {
 public:
  bool refuse_quit = false;

 protected:
  void CreateControls() override {
    auto& b = New<gui::PushButton>("Close");
    b.SetBounds(0, 0, 40, 20);
    Bind(b, "Action", &MainWindow::Close_Action);
  }
  bool CancelClose(bool quitting) override {
    journal.push_back(std::string("main.CancelClose ") + (quitting ? "quitting" : "closing"));
    return quitting && refuse_quit;
  }
  void CloseEvent() override {
    journal.push_back("main.Close");
    gui::Application::Current()->Quit();
  }

 private:
  void Close_Action(gui::PushButton&) {
    Close();
    // The window is closed but not yet destroyed: the handler may still use it.
    journal.push_back("after Close, visible " + std::to_string(Visible()));
  }
};

class Dialog : public gui::Window {
 public:
  ~Dialog() override { journal.push_back("dialog destroyed"); }
  int opens = 0;

 protected:
  void Layout() override { SetVisible(false); }
  void CreateControls() override {
    auto& ok = New<gui::PushButton>("OK");
    ok.SetBounds(10, 10, 80, 20);
    ok.SetDefault(true);
    Bind(ok, "Action", &Dialog::OK_Action);
    auto& t = New<gui::Timer>("Tick");
    t.SetPeriod(100);
    t.SetMode(2);
    Bind(t, "Action", &Dialog::Tick_Action);
  }
  void Open() override { ++opens; }
  void CloseEvent() override { journal.push_back("dialog.Close"); }

 private:
  void OK_Action(gui::PushButton&) {
    journal.push_back("OK");
    Close();
    journal.push_back("after OK " + std::to_string(opens));
  }
  void Tick_Action(gui::Timer&) { journal.push_back("tick"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  gui::testing::HeadlessDriver ui;
  App app{ui, ui.clock};
};

TEST_F(LifecycleTest, ClosingTheMainWindowQuitsOnceAndTheLoopEnds) {
  auto& w = gui::Instance<MainWindow>();
  w.Show();
  gui::Instance<Dialog>();
  ui.Start();
  ui.Click(w.Get<gui::PushButton>("Close"));
  // Close runs the Close event, which quits; the quit closes the other window; the window being
  // closed is not asked again.
  EXPECT_EQ(journal, (Log{"main.CancelClose closing", "main.Close", "dialog.Close",
                          "after Close, visible 0", "dialog destroyed"}));
  EXPECT_TRUE(app.Quitting());
  EXPECT_TRUE(app.Windows().empty());
  EXPECT_EQ(app.Run(), 0);  // the loop has been told to end: returns at once
}

TEST_F(LifecycleTest, AWindowRefusingToCloseCancelsTheQuit) {
  auto& w = gui::Instance<MainWindow>();
  w.refuse_quit = true;
  ui.Start();
  EXPECT_FALSE(app.Quit());
  EXPECT_FALSE(app.Quitting());
  EXPECT_FALSE(w.Closed());
  EXPECT_FALSE(app.Loop().quitting());
}

TEST_F(LifecycleTest, AClosedWindowIsDestroyedOnlyWhenItsHandlerHasReturned) {
  ui.Start();
  auto& d = gui::Instance<Dialog>();
  d.Show();
  EXPECT_EQ(d.opens, 1);
  ui.Click(d.Get<gui::PushButton>("OK"));
  EXPECT_EQ(journal, (Log{"OK", "dialog.Close", "after OK 1", "dialog destroyed"}));
}

TEST_F(LifecycleTest, AClosedWindowsTimersStopAtOnce) {
  ui.Start();
  auto& d = gui::Instance<Dialog>();
  gui::Application::Dispatch handler;  // the window outlives Close until this ends
  d.Close();
  ui.Advance(1000);
  EXPECT_EQ(journal, Log{"dialog.Close"});
}

// Handlers that close their own window from a timer and from a press: the rest of the dispatch
// must not touch the window after it is gone (the sanitizer pass checks).
class SelfClosing : public gui::Window {
 public:
  ~SelfClosing() override { journal.push_back("destroyed"); }

 protected:
  void Layout() override {
    SetWidth(100);
    SetHeight(100);
  }
  void CreateControls() override {
    auto& t = New<gui::Timer>("T");
    t.SetPeriod(10);
    Bind(t, "Action", &SelfClosing::T_Action);
    auto& b = New<gui::BevelButton>("B");
    b.SetBounds(0, 0, 50, 50);
    Bind(b, "MouseDown", &SelfClosing::B_MouseDown);
    Bind(b, "MouseExit", &SelfClosing::B_MouseExit);
  }

 private:
  void T_Action(gui::Timer&) {
    Close();
    journal.push_back("tick done");
  }
  bool B_MouseDown(gui::BevelButton&, int, int) {
    Close();
    journal.push_back("down done");
    return true;
  }
  void B_MouseExit(gui::BevelButton&) { journal.push_back("exit"); }
};

TEST_F(LifecycleTest, AWindowMayCloseItselfFromATimerOrAPress) {
  ui.Start();
  gui::Instance<SelfClosing>().Get<gui::Timer>("T").SetMode(2);
  ui.Advance(100);
  EXPECT_EQ(journal, (Log{"tick done", "destroyed"}));
  journal.clear();
  auto& w = gui::Instance<SelfClosing>();
  w.Show();
  int left = w.Left(), top = w.Top();
  ui.PressAt(w, 10, 10);  // gone once the press is handled: w is not used again
  ui.Release();
  ui.MoveTo(left + 10, top + 10);
  EXPECT_EQ(journal, (Log{"down done", "destroyed"}));
}

TEST_F(LifecycleTest, TheAccessorForgetsAClosedWindowAndMakesAFreshHiddenOne) {
  ui.Start();
  auto* first = &gui::Instance<Dialog>();
  EXPECT_EQ(&gui::Instance<Dialog>(), first);
  EXPECT_FALSE(first->Visible());
  first->Close();
  EXPECT_EQ(gui::Existing<Dialog>(), nullptr);
  auto& second = gui::Instance<Dialog>();
  EXPECT_FALSE(second.Visible());
  EXPECT_EQ(second.opens, 1);
  // The closed window's timer went with it.
  journal.clear();
  ui.Advance(100);
  EXPECT_EQ(journal, Log{"tick"});
}

TEST_F(LifecycleTest, ShowModalWithinRunsANestedLoopUntilTheWindowCloses) {
  auto& w = gui::Instance<MainWindow>();
  w.Show();
  ui.Start();
  auto& d = gui::Instance<Dialog>();
  // What the user does while the dialog is up: time passes (its timer runs), then Return.
  ui.WhenModal([&](gui::Window&) { ui.Advance(250); });
  ui.WhenModal([&](gui::Window& modal) {
    EXPECT_EQ(&modal, &d);
    EXPECT_TRUE(d.IsModal());
    ui.Key(modal, gui::Key::Return);
  });
  {
    gui::Application::Dispatch handler;  // as if a handler of the main window showed it
    d.ShowModalWithin(w);
    // Back in the caller: the dialog is closed and alive until the caller's handler ends.
    EXPECT_EQ(journal, (Log{"tick", "tick", "OK", "dialog.Close", "after OK 1"}));
    EXPECT_TRUE(d.Closed());
  }
  EXPECT_EQ(journal.back(), "dialog destroyed");
  EXPECT_EQ(ui.StarvedModals(), 0);
}

TEST_F(LifecycleTest, QuitUnwindsNestedModalLoops) {
  auto& w = gui::Instance<MainWindow>();
  ui.Start();
  auto& d = gui::Instance<Dialog>();
  bool inner_returned = false;
  ui.WhenModal([&](gui::Window&) {
    // A second modal level inside the first; quitting there ends both.
    class Inner : public gui::Window {};
    auto& inner = gui::Instance<Inner>();
    ui.WhenModal([&](gui::Window&) { app.Quit(); });
    inner.ShowModalWithin(d);
    inner_returned = true;
  });
  gui::Application::Dispatch handler;
  d.ShowModalWithin(w);
  EXPECT_TRUE(inner_returned);
  EXPECT_TRUE(app.Loop().quitting());
  EXPECT_TRUE(d.Closed());
}

TEST_F(LifecycleTest, AModalLoopWithNothingScriptedEndsInsteadOfHanging) {
  ui.Start();
  auto& d = gui::Instance<Dialog>();
  class Owner : public gui::Window {};
  d.ShowModalWithin(gui::Instance<Owner>());
  EXPECT_EQ(ui.StarvedModals(), 1);
  EXPECT_FALSE(d.Visible());
}

TEST(Application, ThereIsOneApplicationObject) {
  gui::testing::HeadlessDriver ui;
  App app(ui, ui.clock);
  EXPECT_EQ(gui::Application::Current(), &app);
  EXPECT_DEATH(App(ui, ui.clock), "");
}

}  // namespace
