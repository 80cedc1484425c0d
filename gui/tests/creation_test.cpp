// The creation protocol and the start-up order of the application and its windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/gui.h"
#include "gui/testing/headless_driver.h"

namespace {

// Shared by the application and the windows below; it outlives a single test, so the fixture
// clears it in SetUp.
std::vector<std::string> journal;

class TestApp : public gui::Application {
 public:
  using Application::Application;
  void Open() override { journal.push_back("app.Open"); }
};

class Key : public gui::BevelButton {
 public:
  // New passes the index on to this constructor, so several keys can share one name and differ by
  // index.
  explicit Key(int index) { SetIndex(index); }
};

class MainWindow : public gui::Window {
 public:
  MainWindow() { journal.push_back("construct"); }
  // Starts at 0, so a later 440 proves that Open ran after Layout had set the width.
  int design_width_seen_by_open = 0;

 protected:
  void Layout() override {
    journal.push_back("Layout");
    SetWidth(440);
    SetHeight(305);
    SetTitle("Main");
  }
  void CreateControls() override {
    journal.push_back("CreateControls");
    // Made in the order 3, 1 so that the journal can tell creation order from index order when the
    // keys open.
    for (int i : {3, 1}) {
      auto& k = New<Key>("Key", i);
      std::string caption = "k";
      caption += std::to_string(i);
      k.SetCaption(caption);
      k.SetValue(true);  // a design value: no handler is bound yet
      Bind(k, "Open", &MainWindow::Key_Open);
      Bind(k, "Action", &MainWindow::Key_Action);
    }
  }
  void Open() override {
    journal.push_back("window.Open");
    design_width_seen_by_open = Width();
  }
  // Neither expected journal holds this entry: the sizes set in Layout do not raise it.
  void Resized() override { journal.push_back("Resized"); }

 private:
  void Key_Open(Key& k) { journal.push_back("Key(" + std::to_string(k.Index()) + ").Open"); }
  void Key_Action(Key&) { journal.push_back("Key.Action"); }
};

class LaterWindow : public gui::Window {
 protected:
  void Open() override { journal.push_back("later.Open"); }
};

class CreationTest : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  gui::testing::HeadlessDriver ui;
  // Needs the driver and its clock, so it is declared after ui.
  TestApp app{ui, ui.clock};
};

TEST_F(CreationTest, DefaultWindowIsBuiltBeforeTheLoopAndOpensAfterTheApplication) {
  auto& w = gui::Instance<MainWindow>();
  EXPECT_EQ(journal, (std::vector<std::string>{"construct", "Layout", "CreateControls"}));
  EXPECT_FALSE(w.Opened());
  EXPECT_EQ(app.DefaultWindow(), &w);

  ui.Start();
  // The application opens first, then the controls in creation order, and the window last, when
  // its controls are already open.
  EXPECT_EQ(journal, (std::vector<std::string>{"construct", "Layout", "CreateControls", "app.Open",
                                               "Key(3).Open", "Key(1).Open", "window.Open"}));
  EXPECT_EQ(w.design_width_seen_by_open, 440);
  // Found by name and index; the accessor gives the same object.
  EXPECT_EQ(w.Get<Key>("Key", 1).Caption(), "k1");
  // A name without an index does not find a control that was created with one.
  EXPECT_EQ(w.Find("Key"), nullptr);
  EXPECT_EQ(&gui::Instance<MainWindow>(), &w);
}

TEST_F(CreationTest, AWindowCreatedOnceTheLoopRunsOpensDuringItsCreation) {
  ui.Start();
  // Drops the application's own Open entry, leaving just what creating the window adds.
  journal.clear();
  gui::Instance<LaterWindow>();
  EXPECT_EQ(journal, (std::vector<std::string>{"later.Open"}));
}

}  // namespace
