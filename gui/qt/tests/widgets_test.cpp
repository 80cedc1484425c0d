// The widgets follow the model: places, captions, pressed state, visibility, window kinds and
// opacity.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "gui/qt/control_view.h"
#include "gui/qt/tests/tiny_window.h"

namespace {

using qttest::TinyApp;
using qttest::TinyWindow;

class Widgets : public ::testing::Test {
 protected:
  TinyWindow& Open(int frame = 0) {
    auto& w = gui::Create<TinyWindow>();
    w.frame = frame;
    w.SetFrame(frame);
    app.Start();
    w.Show();
    app.Loop().turn(0);  // what the window system reports on showing
    return w;
  }
  gui::qt::WindowView& View(gui::Window& w) { return *desktop.ViewOf(w); }
  // How the window draws a bevel button, brought up to date first.
  gui::qt::WindowView::BevelLook Look(const gui::BevelButton& b) {
    desktop.Flush();
    return View(*b.Owner()).LookOf(b);
  }
  // The widget of a control, brought up to date first (the backend applies the model's changes
  // once per turn of the loop).
  template <class W>
  W& WidgetOf(gui::Control& c) {
    desktop.Flush();
    auto* widget = dynamic_cast<W*>(desktop.ViewOf(*c.Owner())->WidgetOf(c));
    EXPECT_NE(widget, nullptr) << c.Name();
    return *widget;
  }

  gui::qt::Desktop desktop;
  gui::ManualClock clock;
  TinyApp app{desktop, clock};
};

// The font families are read once something asks for them (the program's menus), not ahead of
// its windows, and they are the toolkit's whole list.
TEST_F(Widgets, TheFontFamiliesAreReadWhenAskedAndAreTheToolkitsWhole) {
  EXPECT_FALSE(desktop.FontsAtHand());
  const std::vector<std::string> asked = desktop.Fonts();
  EXPECT_TRUE(desktop.FontsAtHand());
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::families()) families.push_back(family.toStdString());
  EXPECT_FALSE(families.empty());
  EXPECT_EQ(asked, families);
}

TEST_F(Widgets, WindowAndControlsSitWhereTheModelPutsThem) {
  auto& w = Open();
  auto& view = View(w);
  // The window system may shift a window (the offscreen platform adds a frame): the model learns
  // where it really is.
  EXPECT_EQ(view.size(), QSize(400, 300));
  EXPECT_EQ(view.geometry().topLeft(), QPoint(w.Left(), w.Top()));
  EXPECT_EQ(view.windowTitle(), "Tiny");
  EXPECT_TRUE(view.isVisible());
  EXPECT_EQ(Look(*w.key).rect, QRect(10, 10, 60, 40));

  w.key->SetBounds(20, 30, 70, 50);
  w.SetWidth(500);  // the separator is locked left and right
  w.SetTitle("Renamed");
  desktop.Flush();  // the window's place and size go to the window system once per turn
  EXPECT_EQ(Look(*w.key).rect, QRect(20, 30, 70, 50));
  EXPECT_EQ(WidgetOf<QFrame>(*w.line).geometry(), QRect(0, 250, 500, 4));
  EXPECT_EQ(view.geometry(), QRect(w.Left(), w.Top(), 500, 300));
  EXPECT_EQ(view.windowTitle(), "Renamed");
  // A size set by code below the user's minimum is taken as it is.
  w.SetWidth(120);
  desktop.Flush();
  EXPECT_EQ(view.width(), 120);
}

// A sheet's own design title is never seen: it shows the title of the window that owns it, also
// when it stands over another sheet of that window.
TEST_F(Widgets, ASheetShowsTheTitleOfTheWindowThatOwnsItThroughOtherSheets) {
  struct Sheet : gui::Window {
    void Layout() override {
      SetFrame(8);
      SetTitle("Senza titolo");
      SetWidth(200);
      SetHeight(80);
    }
  };
  auto& w = Open();
  auto& sheet = gui::Create<Sheet>();
  sheet.AttachTo(w);
  sheet.Show();
  auto& warning = gui::Create<Sheet>();
  warning.AttachTo(sheet);
  warning.Show();
  desktop.Flush();
  EXPECT_EQ(View(sheet).windowTitle().toStdString(), "Tiny");
  EXPECT_EQ(View(warning).windowTitle().toStdString(), "Tiny");
  EXPECT_EQ(warning.Title(), "Senza titolo");  // the model keeps its design value
}

// A canvas shows what its Paint handler draws (the label sheets' caution icon) without the program
// asking for a refresh first.
TEST_F(Widgets, ACanvasShowsWhatItsPaintHandlerDrawsWhenFirstDrawn) {
  struct Painted : gui::Window {
    int paints = 0;
    void Layout() override {
      SetWidth(100);
      SetHeight(100);
    }
    void CreateControls() override {
      auto& canvas = New<gui::Canvas>("Canvas1");
      canvas.SetBounds(20, 13, 46, 46);
      canvas.Handlers().Bind("Paint", [this](gui::Control&, const gui::EventArgs& a) {
        ++paints;
        a.graphics->ForeColor = gui::Color{255, 204, 0};
        a.graphics->FillRect(2, 2, 40, 40);
        return false;
      });
    }
  };
  app.Start();
  auto& w = gui::Create<Painted>();
  w.Show();
  desktop.Flush();
  const QImage drawn = desktop.ViewOf(w)->WidgetOf(w.Get<gui::Canvas>("Canvas1"))->grab().toImage();
  EXPECT_EQ(drawn.pixelColor(20, 20), QColor(255, 204, 0));
  EXPECT_EQ(w.paints, 1);
}

TEST_F(Widgets, WindowPlacedOnTheMainScreenIsCentredThereWhenFirstShown) {
  auto& w = gui::Create<TinyWindow>();
  w.SetPlacement(2);
  app.Start();
  w.Show();
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_EQ(w.Left(), area.left() + (area.width() - 400) / 2);
  EXPECT_EQ(w.Top(), area.top() + (area.height() - 300) / 2);
  desktop.Flush();
  EXPECT_EQ(View(w).geometry(), QRect(w.Left(), w.Top(), 400, 300));
  // Afterwards the place is the model's like any other.
  w.Hide();
  w.SetLeft(5);
  w.Show();
  EXPECT_EQ(w.Left(), 5);
}

TEST_F(Widgets, CaptionsShowTheMnemonicRuleAndTriggerNoQtMnemonic) {
  struct Row {
    const char* caption;
    const char* shown;
  };
  const Row rows[] = {
      {"&&Save &Me", "&Save Me"}, {"Plain", "Plain"}, {"A&&B", "A&B"}, {"&x", "x"}, {"", ""}};
  auto& w = Open();
  auto& button = WidgetOf<QPushButton>(*w.ok);
  for (const Row& row : rows) {
    w.key->SetCaption(row.caption);
    w.ok->SetCaption(row.caption);
    EXPECT_EQ(Look(*w.key).caption.toStdString(), row.shown) << row.caption;
    // Qt reads "&&" as one "&" and a lone "&" as a mnemonic: every "&" must come doubled.
    EXPECT_EQ(button.text(), gui::qt::LiteralText(row.shown)) << row.caption;
    EXPECT_EQ(QString(button.text()).replace("&&", ""), QString(row.shown).remove('&'))
        << row.caption;
  }
}

TEST_F(Widgets, PressedLookFollowsTheButtonsValue) {
  auto& w = Open();
  EXPECT_FALSE(Look(*w.key).down);
  w.key->SetValue(true);  // a plain button shows its Value too (a latched key)
  EXPECT_TRUE(Look(*w.key).down);
  w.key->SetValue(false);
  EXPECT_FALSE(Look(*w.key).down);
  w.toggle->SetValue(true);
  EXPECT_TRUE(Look(*w.toggle).down);
}

TEST_F(Widgets, HiddenControlsOtherPagesAndHiddenWindowsAreNotShown) {
  auto& w = Open();
  EXPECT_FALSE(Look(*w.key).rect.isEmpty());
  // A control on a page not shown gets its widget only once it shows.
  EXPECT_EQ(View(w).WidgetOf(*w.on_page1), nullptr);
  w.tabs->SetValue(1);
  auto& page1 = WidgetOf<QLabel>(*w.on_page1);
  EXPECT_TRUE(page1.isVisible());
  EXPECT_EQ(WidgetOf<QFrame>(*w.tabs).findChild<QTabBar*>()->currentIndex(), 1);
  w.tabs->SetVisible(false);  // the page goes with its panel
  desktop.Flush();
  EXPECT_FALSE(page1.isVisible());
  w.check->SetVisible(false);
  desktop.Flush();
  EXPECT_FALSE(WidgetOf<QCheckBox>(*w.check).isVisible());
  w.check->SetEnabled(false);
  desktop.Flush();
  EXPECT_FALSE(WidgetOf<QCheckBox>(*w.check).isEnabled());
  w.Hide();
  desktop.Flush();
  EXPECT_FALSE(View(w).isVisible());
  w.Show();
  desktop.Flush();
  EXPECT_TRUE(View(w).isVisible());
}

// Keys of one size share the faces drawn for them only where they look the same.
TEST_F(Widgets, EachKeyIsDrawnWithItsOwnCaptionAndPressedLook) {
  auto& w = Open();
  auto drawn = [&](const gui::BevelButton& b) {
    desktop.Flush();
    return View(w).grab(QRect(b.Left(), b.Top(), b.Width(), b.Height())).toImage();
  };
  EXPECT_NE(drawn(*w.key), drawn(*w.toggle));  // the same size, other captions
  w.key->SetCaption("Shift");
  EXPECT_EQ(drawn(*w.key), drawn(*w.toggle));
  w.toggle->SetValue(true);  // latched
  EXPECT_NE(drawn(*w.key), drawn(*w.toggle));
  w.key->SetValue(true);
  EXPECT_EQ(drawn(*w.key), drawn(*w.toggle));
  w.key->SetEnabled(false);
  EXPECT_NE(drawn(*w.key), drawn(*w.toggle));
}

// The keys are drawn by the window: one that moves or hides must not stay drawn where it was.
TEST_F(Widgets, AKeyThatMovesOrHidesIsDrawnAgainWhereItWasAndWhereItIs) {
  auto& w = Open();
  auto& view = View(w);
  desktop.Flush();
  QCoreApplication::sendPostedEvents();
  qttest::PaintWatch watch;
  view.installEventFilter(&watch);
  w.key->SetBounds(10, 200, 60, 40);
  w.toggle->SetVisible(false);
  desktop.Flush();
  QCoreApplication::sendPostedEvents();
  for (QPoint p : {QPoint(40, 30), QPoint(40, 220), QPoint(110, 30)})
    EXPECT_TRUE(watch.painted.contains(p)) << p.x() << "," << p.y();
  EXPECT_FALSE(watch.painted.contains(QPoint(350, 280)));  // nothing there changed
}

TEST_F(Widgets, TransparencyBecomesOpacityClampedAndNeverInvisible) {
  struct Row {
    int level;
    double opacity;
  };
  const Row rows[] = {{0, 1.0},          {51, 0.8},         {102, 0.6},          {-29, 1.0},
                      {240, 15 / 255.0}, {269, 15 / 255.0}, {100000, 15 / 255.0}};
  auto& w = Open(7);
  for (const Row& row : rows) {
    EXPECT_TRUE(w.SetTransparency(row.level));
    EXPECT_NEAR(View(w).windowOpacity(), row.opacity, 0.01) << row.level;
    EXPECT_EQ(w.Transparency(), row.level);  // the model keeps what it was given
  }
}

// A floating window (the keys) is a utility window for the window manager; one that comes up in
// front of the keys is a dialog, which the window manager keeps in front of them.
TEST_F(Widgets, FloatingWindowNeverTakesTheFocusOtherKindsDo) {
  struct Row {
    int frame;
    bool own_windows_in_front;
    bool floating;
    Qt::WindowType type;
  };
  const Row rows[] = {{7, true, true, Qt::Tool},
                      {7, false, true, Qt::Dialog},
                      {0, false, false, Qt::Window},
                      {1, false, false, Qt::Dialog},
                      {3, false, false, Qt::Tool}};
  for (const Row& row : rows) {
    auto& w = gui::Create<TinyWindow>();
    w.SetFrame(row.frame);
    w.SetOwnWindowsInFront(row.own_windows_in_front);
    w.Show();
    desktop.Flush();
    auto& view = View(w);
    Qt::WindowFlags f = view.windowFlags();
    EXPECT_EQ(f.testFlag(Qt::WindowDoesNotAcceptFocus), row.floating) << row.frame;
    EXPECT_EQ(f.testFlag(Qt::WindowStaysOnTopHint), row.floating) << row.frame;
    EXPECT_EQ(f & Qt::WindowType_Mask, row.type) << row.frame;
    // Which windows take input during a modal loop is the model's rule, never Qt's modality.
    EXPECT_EQ(view.windowModality(), Qt::NonModal) << row.frame;
    EXPECT_TRUE(view.isVisible()) << row.frame;
    w.Close();
  }
}

TEST_F(Widgets, ControlWidgetsShowTheModelsValues) {
  auto& w = Open();
  w.check->SetValue(true);
  w.slider->SetValue(120);
  w.field->SetText("hello");
  w.list->SetListIndex(1);
  w.triangle->SetValue(true);
  EXPECT_TRUE(WidgetOf<QCheckBox>(*w.check).isChecked());
  EXPECT_EQ(WidgetOf<QCheckBox>(*w.check).text(), "Spoken");
  EXPECT_EQ(WidgetOf<QSlider>(*w.slider).maximum(), 240);
  EXPECT_EQ(WidgetOf<QSlider>(*w.slider).value(), 120);
  EXPECT_EQ(WidgetOf<QLineEdit>(*w.field).text(), "hello");
  auto& list = WidgetOf<QTreeWidget>(*w.list);
  ASSERT_EQ(list.topLevelItemCount(), 2);
  EXPECT_EQ(list.topLevelItem(1)->text(0), "beta");
  EXPECT_FALSE(list.topLevelItem(0)->isSelected());
  EXPECT_TRUE(list.topLevelItem(1)->isSelected());
  EXPECT_EQ(WidgetOf<QToolButton>(*w.triangle).arrowType(), Qt::DownArrow);
  EXPECT_EQ(WidgetOf<QFrame>(*w.line).frameShape(), QFrame::HLine);
  w.list->RemoveRow(0);
  desktop.Flush();
  EXPECT_EQ(list.topLevelItemCount(), 1);
}

TEST_F(Widgets, ClosedWindowsLoseTheirWidget) {
  auto& w = Open();
  ASSERT_NE(desktop.ViewOf(w), nullptr);
  w.Close();
  EXPECT_EQ(desktop.ViewOf(w), nullptr);
  app.Loop().turn(0);  // the widget is deleted once no handler runs
}

}  // namespace
