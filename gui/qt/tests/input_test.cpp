// Input fed through the widgets reaches the model's handlers: the pointer, the menu bar on the
// right button, the window's size, place and close box, typed text and value changes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>

#include "gui/qt/tests/tiny_window.h"

namespace {

using qttest::Log;
using qttest::PaintWatch;
using qttest::TinyApp;
using qttest::TinyWindow;

bool Has(const Log& log, const std::string& entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}

class Input : public ::testing::Test {
 protected:
  TinyWindow& Open(int frame = 7) {
    auto& w = gui::Create<TinyWindow>();
    w.frame = frame;
    w.SetFrame(frame);
    qttest::GiveMenuBar(app, menu_log);
    app.Start();
    w.Show();
    Turn();
    Leave(w);  // wherever an earlier test left the pointer
    w.log.clear();
    return w;
  }
  void Turn() { app.Loop().turn(0); }
  void Leave(gui::Window& w) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&View(w), &leave);
  }
  gui::qt::WindowView& View(gui::Window& w) { return *desktop.ViewOf(w); }
  QWidget& WidgetOf(gui::Control& c) { return *desktop.ViewOf(*c.Owner())->WidgetOf(c); }
  static QPoint Centre(const gui::RectControl& c) {
    return {c.Left() + c.Width() / 2, c.Top() + c.Height() / 2};
  }

  gui::qt::Desktop desktop;
  gui::ManualClock clock;
  TinyApp app{desktop, clock};
  Log menu_log;
};

TEST_F(Input, LeftClickRunsTheButtonsHandlersWithThePressedLookWhileHeld) {
  auto& w = Open();
  auto& view = View(w);
  auto down = [&](const gui::BevelButton& b) { return view.LookOf(b).down; };
  QTest::mouseMove(&view, Centre(*w.key));
  QTest::mousePress(&view, Qt::LeftButton, {}, Centre(*w.key));
  EXPECT_TRUE(Has(w.log, "Key.MouseEnter"));
  EXPECT_TRUE(Has(w.log, "Key.MouseDown"));
  EXPECT_TRUE(down(*w.key));
  EXPECT_TRUE(gui::System::MouseDown());
  EXPECT_EQ(gui::System::MouseX(), w.Left() + Centre(*w.key).x());
  QTest::mouseRelease(&view, Qt::LeftButton, {}, Centre(*w.key));
  EXPECT_TRUE(Has(w.log, "Key.Action"));
  EXPECT_FALSE(down(*w.key));
  EXPECT_FALSE(gui::System::MouseDown());

  // A toggle shows its new Value once the click completes.
  QTest::mouseClick(&view, Qt::LeftButton, {}, Centre(*w.toggle));
  EXPECT_TRUE(w.toggle->Value());
  desktop.Flush();
  EXPECT_TRUE(down(*w.toggle));
}

// While a toolkit dialog runs its own loop the model's loop does not turn, yet what a key clicked
// on the keyboard meanwhile changes must still reach the screen (a Shift recaptions the others).
TEST_F(Input, WhatAKeyClickedWhileAToolkitDialogIsUpChangesIsShown) {
  auto& w = Open();
  auto& view = View(w);
  w.toggle->Handlers().Bind("Action", [&](gui::Control&, const gui::EventArgs&) {
    w.key->SetCaption("SAVE");
    w.ok->SetCaption("Done");
    return false;
  });
  PaintWatch watch;
  view.installEventFilter(&watch);
  std::string ok_shows;
  QTimer::singleShot(0, [&] {              // inside the dialog's loop
    QCoreApplication::sendPostedEvents();  // whatever was still to draw from before
    watch.painted = {};
    QTest::mouseClick(&view, Qt::LeftButton, {}, Centre(*w.toggle));
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents();  // as the loop would
    ok_shows = static_cast<QPushButton&>(WidgetOf(*w.ok)).text().toStdString();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QDialog*>(top); box && box->isVisible()) box->reject();
  });
  desktop.MessageBox("Saved.");
  EXPECT_TRUE(w.toggle->Value());
  EXPECT_TRUE(watch.painted.contains(Centre(*w.key)));
  EXPECT_EQ(ok_shows, "Done");
}

TEST_F(Input, PressTakenByMouseDownGetsMouseUpAndNoActionNorPressedLook) {
  auto& w = Open();
  w.key_takes_press = true;
  auto& view = View(w);
  QTest::mousePress(&view, Qt::LeftButton, {}, Centre(*w.key));
  EXPECT_FALSE(View(w).LookOf(*w.key).down);
  QTest::mouseMove(&view, Centre(*w.toggle));  // dragged off: still the key's press
  QTest::mouseRelease(&view, Qt::LeftButton, {}, Centre(*w.toggle));
  EXPECT_EQ(w.log, (Log{"win.Enter", "Key.MouseEnter", "Key.MouseDown", "Key.MouseUp",
                        "Key.MouseExit", "Toggle.MouseEnter"}));
}

TEST_F(Input, PointerEnteringAndLeavingRaisesTheWindowsEvents) {
  auto& w = Open();
  auto& view = View(w);
  QTest::mouseMove(&view, QPoint(300, 280));
  EXPECT_EQ(w.log, (Log{"win.Enter"}));
  Leave(w);
  EXPECT_EQ(w.log, (Log{"win.Enter", "win.Exit"}));
}

TEST_F(Input, RightClickOpensTheWholeMenuBarAndTheKeysIgnoreIt) {
  auto& w = Open();
  auto& view = View(w);
  QTest::mouseClick(&view, Qt::RightButton, {}, Centre(*w.key));
  EXPECT_FALSE(Has(w.log, "Key.MouseDown"));
  EXPECT_FALSE(Has(w.log, "Key.Action"));
  QMenu* bar = desktop.MenuBarPopUp();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  QList<QAction*> menus = bar->actions();
  ASSERT_EQ(menus.size(), 2);
  EXPECT_EQ(menus[0]->text(), "File");
  EXPECT_EQ(menus[1]->text(), "Edit");
  QList<QAction*> edit = menus[1]->menu()->actions();
  ASSERT_EQ(edit.size(), 2);
  EXPECT_EQ(edit[0]->shortcut().toString(), "Ctrl+C");  // Command is Control here
  EXPECT_TRUE(edit[0]->isEnabled());                    // a handler is bound
  EXPECT_FALSE(edit[1]->isEnabled());                   // no handler, no AutoEnable
  QAction* quit = menus[0]->menu()->actions()[0];
  EXPECT_EQ(quit->shortcut().toString(), "Ctrl+Q");

  // The menu grabs the keyboard: the item runs only after it has closed.
  edit[0]->trigger();
  EXPECT_TRUE(menu_log.empty());
  Turn();
  EXPECT_EQ(menu_log, (Log{"menu EditCopy"}));
}

// The menu bar opens over the window on a right-click and counts as part of it while open: the
// pointer going onto it does not leave the window; once it has closed, the window hears of a leave
// only if the pointer is away from it.
TEST_F(Input, APopUpMenuCountsAsPartOfTheWindowWhileItIsOpen) {
  auto& w = Open();
  auto& view = View(w);
  for (bool back_on_the_window : {false, true}) {
    SCOPED_TRACE(back_on_the_window ? "closed over the window" : "closed away from it");
    QTest::mouseMove(&view, QPoint(300, 270));
    QTest::mouseMove(&view, QPoint(300, 280));
    ASSERT_TRUE(w.Mouse().Inside());
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(300, 280));
    QMenu* bar = desktop.MenuBarPopUp();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    w.log.clear();
    Leave(w);  // onto the menu
    EXPECT_EQ(w.log, Log{});
    EXPECT_TRUE(app.MenuOpen());  // the model's countdowns stand still meanwhile
    QCursor::setPos(view.mapToGlobal(back_on_the_window ? QPoint(20, 280) : QPoint(-200, -200)));
    bar->close();
    Turn();
    EXPECT_EQ(w.log, back_on_the_window ? Log{} : Log{"win.Exit"});
    EXPECT_FALSE(app.MenuOpen());
    Leave(w);
  }

  // A bevel button's pop-up menu runs a loop of its own: the same while it runs.
  QTest::mouseMove(&view, Centre(*w.labels));
  ASSERT_TRUE(w.Mouse().Inside());
  w.log.clear();
  Log during;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    closer.stop();
    Leave(w);
    during = w.log;
    EXPECT_TRUE(app.MenuOpen());
    QCursor::setPos(view.mapToGlobal(QPoint(-200, -200)));
    menu->close();
  });
  closer.start(0);
  QTest::mousePress(&view, Qt::LeftButton, {}, Centre(*w.labels));
  Turn();
  EXPECT_FALSE(Has(during, "win.Exit"));
  EXPECT_TRUE(Has(w.log, "win.Exit"));
  EXPECT_FALSE(app.MenuOpen());
}

// A window whose click still acts while a modal loop runs (the mini window) is no way into the
// menus meanwhile: their commands would not run.
TEST_F(Input, NoMenuOpensWhileAModalLoopRuns) {
  auto& w = Open();
  w.SetActsDuringModal(true);
  auto& view = View(w);
  {
    gui::Application::ModalLoop dialog(nullptr);  // as the desktop's dialogs run
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(300, 280));
    EXPECT_TRUE(!desktop.MenuBarPopUp() || !desktop.MenuBarPopUp()->isVisible());
  }
  QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(300, 280));
  ASSERT_NE(desktop.MenuBarPopUp(), nullptr);
  EXPECT_TRUE(desktop.MenuBarPopUp()->isVisible());
  desktop.MenuBarPopUp()->close();
  Turn();
}

TEST_F(Input, ShortcutsReturnAndEscapeActWhereTheWindowHasTheFocus) {
  auto& w = Open(0);
  auto& view = View(w);
  QTest::keyClick(&view, Qt::Key_Return);
  QTest::keyClick(&view, Qt::Key_Escape);
  QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(w.log, (Log{"OK.Action", "Cancel.Action"}));
  EXPECT_EQ(menu_log, (Log{"menu EditCopy"}));
}

TEST_F(Input, UserResizeMoveAndCloseBoxGoToTheModel) {
  auto& w = Open(0);
  auto& view = View(w);
  view.resize(450, 320);
  EXPECT_EQ(w.Width(), 450);
  EXPECT_EQ(w.Height(), 320);
  EXPECT_TRUE(Has(w.log, "Resized 450x320"));
  // Below the minimum: the model takes its minimum and the widget follows it.
  view.resize(100, 100);
  EXPECT_EQ(w.Width(), 200);
  EXPECT_EQ(view.size(), QSize(200, 150));
  // Several sizes heard at once (a resize as the window is mapped): the widget already has the
  // latest when the event of an earlier one comes, and the latest raises no event of its own.
  view.resize(380, 260);
  QResizeEvent earlier(QSize(420, 290), QSize(200, 150));
  QApplication::sendEvent(&view, &earlier);
  EXPECT_EQ(QSize(w.Width(), w.Height()), QSize(380, 260));

  QPoint to = view.geometry().topLeft() + QPoint(30, 20);
  view.setGeometry(QRect(to, view.size()));
  Turn();
  EXPECT_EQ(QPoint(w.Left(), w.Top()), view.geometry().topLeft());
  EXPECT_TRUE(Has(w.log, "Moved " + std::to_string(w.Left()) + "," + std::to_string(w.Top())));

  w.refuse_close = true;
  view.close();
  EXPECT_FALSE(w.Closed());
  EXPECT_TRUE(view.isVisible());
  w.refuse_close = false;
  gui::Window* gone = &w;
  view.close();  // the model closes it and, no handler running, destroys it
  EXPECT_TRUE(app.Windows().empty());
  EXPECT_EQ(desktop.ViewOf(*gone), nullptr);
  Turn();
}

TEST_F(Input, TypedTextSliderChangesAndTabClicksReachTheModel) {
  auto& w = Open(0);
  auto& edit = static_cast<QLineEdit&>(WidgetOf(*w.field));
  QTest::keyClicks(&edit, "4x2");
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(w.field->Text(), "42");
  EXPECT_EQ(w.field->SelStart(), 1);
  EXPECT_EQ(edit.text(), "42");
  EXPECT_EQ(edit.cursorPosition(), 1);  // the model's echo leaves the caret where the user put it
  EXPECT_TRUE(Has(w.log, "Field.TextChange"));

  auto& slider = static_cast<QSlider&>(WidgetOf(*w.slider));
  slider.triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(w.slider->Value(), 20);
  EXPECT_TRUE(Has(w.log, "Level.ValueChanged"));

  auto& view = View(w);
  auto* bar = WidgetOf(*w.tabs).findChild<QTabBar*>();
  QPoint tab = bar->mapTo(&view, bar->tabRect(1).center());
  QTest::mouseClick(&view, Qt::LeftButton, {}, tab);
  EXPECT_EQ(w.tabs->Value(), 1);
  EXPECT_TRUE(Has(w.log, "Tabs.Change"));
  EXPECT_TRUE(WidgetOf(*w.on_page1).isVisible());

  QTest::mouseClick(&view, Qt::LeftButton, {}, Centre(*w.check));
  EXPECT_TRUE(w.check->Value());
  QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(w.list->Left() + 5, w.list->Top() + 25));
  EXPECT_EQ(w.list->ListIndex(), 1);
}

// A sheet over the window keeps the user's clicks and keys from every control of the window, the
// toolkit's own widgets (a field, a slider) as much as the keys the model routes; once the sheet
// has closed the same input acts.
TEST_F(Input, ASheetKeepsClicksAndKeysFromItsWindowsControlsUntilItCloses) {
  struct Sheet : gui::Window {
    void Layout() override {
      SetFrame(8);
      SetWidth(200);
      SetHeight(80);
    }
  };
  auto& w = Open(0);
  auto& view = View(w);
  auto& edit = static_cast<QLineEdit&>(WidgetOf(*w.field));
  auto& slider = static_cast<QSlider&>(WidgetOf(*w.slider));
  const QPoint slider_end(slider.width() - 3, slider.height() / 2);
  auto& tree = static_cast<QTreeWidget&>(WidgetOf(*w.list));
  for (int i = 0; i < 10; ++i) w.list->AddRow("more");
  Turn();
  QPoint over_rows =
      tree.viewport()->mapFrom(&view, QPoint(w.list->Left() + 20, w.list->Top() + 25));
  auto wheel = [&] {
    QWheelEvent turn(over_rows, tree.viewport()->mapToGlobal(over_rows), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.viewport(), &turn);
  };
  auto* bar = WidgetOf(*w.tabs).findChild<QTabBar*>();
  const QPoint tab = bar->mapTo(&view, bar->tabRect(1).center());
  bool key_looked_down = false;
  auto input = [&] {
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(&edit, "42");
    QTest::mouseClick(&slider, Qt::LeftButton, {}, slider_end);
    wheel();
    QTest::mouseClick(&view, Qt::LeftButton, {}, tab);
    QTest::mousePress(&view, Qt::LeftButton, {}, Centre(*w.key));
    key_looked_down = view.LookOf(*w.key).down;
    QTest::mouseRelease(&view, Qt::LeftButton, {}, Centre(*w.key));
  };

  auto& sheet = gui::Create<Sheet>();
  sheet.AttachTo(w);
  sheet.Show();
  Turn();
  w.log.clear();
  input();
  EXPECT_EQ(w.field->Text(), "");
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(w.slider->Value(), 0);
  EXPECT_EQ(slider.value(), 0);
  EXPECT_EQ(w.list->ScrollPosition(), 0);
  EXPECT_EQ(w.tabs->Value(), 0);
  EXPECT_FALSE(key_looked_down);
  EXPECT_FALSE(Has(w.log, "Key.MouseDown"));
  EXPECT_FALSE(Has(w.log, "Key.Action"));
  EXPECT_TRUE(Has(w.log, "Key.MouseEnter"));  // the pointer itself still reaches the window

  sheet.Close();
  Turn();
  w.log.clear();
  input();
  EXPECT_EQ(w.field->Text(), "42");
  EXPECT_GT(w.slider->Value(), 0);
  EXPECT_GT(w.list->ScrollPosition(), 0);
  EXPECT_EQ(w.tabs->Value(), 1);
  EXPECT_TRUE(key_looked_down);
  EXPECT_TRUE(Has(w.log, "Key.MouseDown"));
  EXPECT_TRUE(Has(w.log, "Key.Action"));
}

TEST_F(Input, TheWheelAndTheScrollBarScrollAListWhoseRowsStillTakeClicksThroughTheWindow) {
  auto& w = Open(0);
  auto& view = View(w);
  for (int i = 2; i < 12; ++i) w.list->AddRow("row " + std::to_string(i));  // 3 of 12 fit
  auto& tree = static_cast<QTreeWidget&>(WidgetOf(*w.list));
  QScrollBar& bar = *tree.verticalScrollBar();
  Turn();
  EXPECT_EQ(bar.maximum(), 9);

  // The wheel over the rows reaches the list (the rows themselves let the pointer through).
  QPoint over_rows(w.list->Left() + 20, w.list->Top() + 25);
  ASSERT_EQ(view.childAt(over_rows), &tree);
  QWheelEvent wheel(QPointF(tree.mapFrom(&view, over_rows)), QPointF(view.mapToGlobal(over_rows)),
                    QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  QApplication::sendEvent(&tree, &wheel);
  const int notch = QApplication::wheelScrollLines();
  EXPECT_EQ(w.list->ScrollPosition(), notch);
  EXPECT_EQ(bar.value(), notch);

  // A click on the second row shown goes through the window to the model's row.
  QTest::mouseClick(view.windowHandle(), Qt::LeftButton, {}, over_rows);
  EXPECT_EQ(w.list->ListIndex(), notch + 1);
  EXPECT_TRUE(tree.topLevelItem(notch + 1)->isSelected());

  // The bar's arrows and its drag, and the model's own scrolling, stay in step.
  bar.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w.list->ScrollPosition(), notch + 1);
  bar.triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(w.list->ScrollPosition(), 9);
  w.list->SetScrollPosition(2);
  desktop.Flush();
  EXPECT_EQ(bar.value(), 2);
  w.list->DeleteAllRows();
  for (int i = 0; i < 30; ++i) w.list->AddRow("again");
  w.list->SetScrollPosition(20);
  Turn();  // Qt lays the new rows out
  EXPECT_EQ(bar.value(), 20);
  EXPECT_EQ(bar.maximum(), 27);
}

TEST_F(Input, BevelPopUpMenuChoosesARowAndTheModelHearsTheRelease) {
  auto& w = Open();
  auto& view = View(w);
  // The pop-up runs its own loop: choose the third row from inside it, once it is up.
  int rows = 0;
  bool separator = false;
  QTimer chooser;
  QObject::connect(&chooser, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    chooser.stop();
    rows = static_cast<int>(menu->actions().size());
    separator = rows == 3 && menu->actions()[1]->isSeparator();
    if (rows == 3) {
      menu->setActiveAction(menu->actions()[2]);
      QTest::keyClick(menu, Qt::Key_Return);
    } else {
      menu->close();
    }
  });
  chooser.start(0);
  QTest::mousePress(&view, Qt::LeftButton, {}, Centre(*w.labels));
  EXPECT_EQ(rows, 3);
  EXPECT_TRUE(separator);
  EXPECT_EQ(w.labels->MenuValue(), 2);
  EXPECT_TRUE(Has(w.log, "Labels.Action"));
  EXPECT_FALSE(gui::System::MouseDown());
  EXPECT_FALSE(w.Mouse().ButtonDown());
}

}  // namespace
