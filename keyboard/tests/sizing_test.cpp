// Sizing the keyboard to its width and placing the keys of each look.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "keyboard/Finestra1.h"
#include "keyboard/tests/core_helpers.h"
#include "keyboard/tests/keyboard_fixture.h"

namespace keyboard::tests {
namespace {

struct Rect {
  int left, top, width, height;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.left << ", " << r.top << ") " << r.width << " x " << r.height;
}
Rect RectOf(const gui::RectControl& c) {
  return {c.Left(), c.Top(), c.Width(), c.Height()};
}

class SizingTest : public KeyboardTest {
 protected:
  SizingTest() { Start(); }

  // Sets look, toolbar row and width, then runs the sizing pass as the keyboard's callers do.
  void Size(Look look, bool toolbar, int width) {
    w().ToolbarAttiva = toolbar ? "acceso" : "spento";
    ApplyLook(w(), look);
    w().SetWidth(width);
    w().RidimensionaTastiera();
  }
  gui::BevelButton& Named(const std::string& name) { return w().Get<gui::BevelButton>(name); }
};

TEST_F(SizingTest, StandardWidth400SnapsTo396WithUnit11) {
  for (bool toolbar : {false, true}) {
    SCOPED_TRACE(toolbar ? "toolbar on" : "toolbar off");
    Size(Look::Standard, toolbar, 400);
    EXPECT_EQ(w().Width(), 396);
    EXPECT_EQ(w().Ltasto, 22);
    EXPECT_EQ(w().Height(), toolbar ? 170 : 148);
    EXPECT_EQ(w().MinHeight(), toolbar ? 145 : 136);
    const int down = toolbar ? 22 : 0;
    keyboard::Tasto& q = *w().Tasto(14);
    EXPECT_EQ(RectOf(q), (Rect{33, 44 + down, 22, 22}));
    EXPECT_EQ(q.TextSize(), 11);
    // Half units are dropped: F1 at 16.5 -> 16, 16.5 high -> 16; the mini key 291.5 -> 291, 27.5
    // wide -> 27.
    EXPECT_EQ(RectOf(*w().Tasto(69)), (Rect{16, down, 22, 16}));
    EXPECT_EQ(RectOf(*w().TastoMINI), (Rect{291, down, 27, 16}));
    // The navigation block ends a quarter pitch short of the right edge.
    EXPECT_EQ(RectOf(*w().Tasto(65)), (Rect{368, 22 + down, 22, 22}));
    // F13-F15 above it, at 14.75, 15.75 and 16.75 pitches; Delete 3 units wide at the end of row
    // 1; the right Shift 5 units wide at 12 pitches in row 4 (3 wide only in the reduced look).
    EXPECT_EQ(RectOf(*w().Tasto(82)), (Rect{324, down, 22, 16}));
    EXPECT_EQ(RectOf(*w().Tasto(83)), (Rect{346, down, 22, 16}));
    EXPECT_EQ(RectOf(*w().Tasto(84)), (Rect{368, down, 22, 16}));
    EXPECT_EQ(RectOf(*w().TastoDel), (Rect{286, 22 + down, 33, 22}));
    EXPECT_EQ(RectOf(*w().TastoShift2), (Rect{264, 88 + down, 55, 22}));
  }
}

TEST_F(SizingTest, Extended440PlacesTheListedRectangles) {
  struct Row {
    const char* name;
    int index;
    Rect off, on;  // toolbar row off, on
  };
  // clang-format off
  const Row rows[] = {
      {"Tasto", 69,        {15, 0, 20, 15},    {15, 20, 20, 15}},   // F1
      {"Tasto", 14,        {30, 40, 20, 20},   {30, 60, 20, 20}},   // Q
      {"TastoSpazio", -1,  {90, 100, 110, 20}, {90, 120, 110, 20}},
      {"TastoMINI", -1,    {415, 0, 25, 15},   {415, 20, 25, 15}},
      {"Tasto", 0,         {360, 100, 40, 20}, {360, 120, 40, 20}}, // keypad 0
      {"TastoEnt", -1,     {420, 80, 20, 40},  {420, 100, 20, 40}},
  };
  // clang-format on
  for (bool toolbar : {false, true}) {
    SCOPED_TRACE(toolbar ? "toolbar on" : "toolbar off");
    Size(Look::Extended, toolbar, 440);
    EXPECT_EQ(w().Width(), 440);
    EXPECT_EQ(w().Ltasto, 20);
    EXPECT_EQ(w().Height(), toolbar ? 156 : 136);
    for (const Row& r : rows) {
      auto& c = *w().FindAs<gui::BevelButton>(r.name, r.index);
      EXPECT_EQ(RectOf(c), toolbar ? r.on : r.off) << NameOf(c);
      EXPECT_TRUE(c.Visible()) << NameOf(c);
      EXPECT_EQ(c.TextSize(), 10) << NameOf(c);
    }
    EXPECT_EQ(w().TastoEnt->Left() + w().TastoEnt->Width(), w().Width());
    EXPECT_EQ(w().FrecciaToolbar->Top(), toolbar ? 25 : 4);
    EXPECT_EQ(w().FrecciaAppunti->Top(), toolbar ? 141 : 121);
  }
  // The toolbar row, from the pass with it on.
  const std::pair<const char*, int> toolbar_lefts[] = {
      {"TastoLabel", 0},      {"tastoTaglia", 45},   {"tastoCopia", 85},
      {"tastoSelTutto", 125}, {"tastoIncolla", 165}, {"TastoPREF", 210}};
  for (auto [name, left] : toolbar_lefts) {
    EXPECT_EQ(RectOf(Named(name)), (Rect{left, 0, 40, 15})) << name;
    EXPECT_TRUE(Named(name).Visible()) << name;
  }
  EXPECT_TRUE(w().Separator1->Visible());
  EXPECT_EQ(w().Separator1->Top(), 17);
}

TEST_F(SizingTest, Reduced290PlacesTheRightEndOfRowsFourAndFive) {
  const std::pair<const char*, Rect> rows[] = {
      {"TastoShift2", {240, 80, 30, 20}},    {"TastoSU", {270, 80, 20, 20}},
      {"TastoGIU", {270, 100, 20, 20}},      {"TastoContr2", {200, 100, 30, 20}},
      {"TastoSINISTRA", {230, 100, 20, 20}}, {"TastoDESTRA", {250, 100, 20, 20}},
      {"TastoMINI", {265, 0, 25, 15}},
  };
  for (bool toolbar : {false, true}) {
    SCOPED_TRACE(toolbar ? "toolbar on" : "toolbar off");
    Size(Look::Reduced, toolbar, 290);
    EXPECT_EQ(w().Width(), 290);
    EXPECT_EQ(w().Ltasto, 20);
    EXPECT_EQ(w().Height(), toolbar ? 156 : 136);
    for (auto [name, rect] : rows) {
      Rect expected = rect;
      if (toolbar) expected.top += 20;
      EXPECT_EQ(RectOf(Named(name)), expected) << name;
    }
  }
}

// What each look shows: every key, less the keypad for standard, less also the navigation block,
// F13-F15 and the right-hand Option and Command for reduced; the toolbar buttons only with the row.
std::set<const gui::BevelButton*> ExpectedVisible(const KeyboardWindow& w, Look look,
                                                  bool toolbar) {
  std::set<std::string> hidden;
  auto hide = [&](const std::string& n) { hidden.insert(n); };
  if (look != Look::Extended) {
    for (int i = 49; i <= 63; ++i) hide("Tasto " + std::to_string(i));
    hide("Tasto 0");
    hide("Tasto 76");
    hide("TastoEnt");
  }
  if (look == Look::Reduced) {
    for (int i : {64, 65, 66, 67, 91, 92, 82, 83, 84}) hide("Tasto " + std::to_string(i));
    hide("TastoOpt2");
    hide("TastoCom2");
  }
  if (!toolbar) {
    for (const char* n :
         {"TastoLabel", "tastoTaglia", "tastoCopia", "tastoSelTutto", "tastoIncolla", "TastoPREF"})
      hide(n);
  }
  std::set<const gui::BevelButton*> visible;
  for (gui::BevelButton* b : PlacedButtons(w)) {
    if (!hidden.count(NameOf(*b))) visible.insert(b);
  }
  return visible;
}

TEST_F(SizingTest, EveryWidthAndLookPlacesVisibleKeysInsideTheWindowWithoutOverlap) {
  // Each width runs the three looks in turn, so the next width's extended look follows a reduced
  // one and must show the keys that one hid.
  const std::pair<Look, int> looks[] = {
      {Look::Extended, 44}, {Look::Standard, 36}, {Look::Reduced, 29}};
  const auto buttons = PlacedButtons(w());
  for (bool toolbar : {false, true}) {
    std::set<const gui::BevelButton*> expected[3] = {ExpectedVisible(w(), Look::Extended, toolbar),
                                                     ExpectedVisible(w(), Look::Standard, toolbar),
                                                     ExpectedVisible(w(), Look::Reduced, toolbar)};
    for (int width = 330; width <= 2000; ++width) {
      for (auto [look, columns] : looks) {
        Size(look, toolbar, width);
        const std::string where = "width " + std::to_string(width) + " look " +
                                  std::to_string(columns) + (toolbar ? " toolbar" : "");
        const int u = width / columns;
        ASSERT_EQ(w().Width(), u * columns) << where;
        ASSERT_EQ(w().Ltasto, 2 * u) << where;
        ASSERT_EQ(w().Height(), (toolbar ? 7 : 6) * 2 * u + 16) << where;

        const auto& want = expected[look == Look::Extended ? 0 : look == Look::Standard ? 1 : 2];
        std::vector<const gui::BevelButton*> shown;
        for (const gui::BevelButton* b : buttons) {
          if (!b->Visible()) continue;
          if (!want.count(b)) FAIL() << where << ": " << NameOf(*b) << " shown";
          shown.push_back(b);
          if (b->Left() < 0 || b->Top() < 0 || b->Width() <= 0 || b->Height() <= 0 ||
              b->Left() + b->Width() > w().Width() || b->Top() + b->Height() > w().Height()) {
            FAIL() << where << ": " << NameOf(*b) << " at " << RectOf(*b) << " outside";
          }
        }
        if (shown.size() != want.size()) {
          for (const gui::BevelButton* b : buttons) {
            EXPECT_EQ(b->Visible(), want.count(b) > 0) << where << ": " << NameOf(*b);
          }
          FAIL() << where << ": wrong keys shown";
        }
        // Sorted by left edge, a key can only overlap those that start before its right edge.
        std::vector<std::pair<Rect, const gui::BevelButton*>> rects;
        for (const gui::BevelButton* b : shown) rects.emplace_back(RectOf(*b), b);
        std::sort(rects.begin(), rects.end(),
                  [](const auto& x, const auto& y) { return x.first.left < y.first.left; });
        for (size_t i = 0; i < rects.size(); ++i) {
          const Rect& a = rects[i].first;
          for (size_t j = i + 1; j < rects.size() && rects[j].first.left < a.left + a.width; ++j) {
            const Rect& b = rects[j].first;
            if (a.top < b.top + b.height && b.top < a.top + a.height) {
              FAIL() << where << ": " << NameOf(*rects[i].second) << " " << a << " overlaps "
                     << NameOf(*rects[j].second) << " " << b;
            }
          }
        }
      }
    }
  }
}

TEST_F(SizingTest, NoCheckedLookKeepsTheSizeThePitchAndTheKeysWhereTheyAre) {
  for (bool toolbar : {false, true}) {
    SCOPED_TRACE(toolbar ? "toolbar on" : "toolbar off");
    Size(Look::Extended, toolbar, 440);
    w().SetMinHeight(120);  // as the reduced look's command leaves it
    const Rect q = RectOf(*w().Tasto(14));
    const int height = w().Height();
    ApplyLook(w(), Look::None);
    w().SetWidth(437);
    w().RidimensionaTastiera();
    EXPECT_EQ(w().Width(), 437);      // no division by zero, no window 0 wide
    EXPECT_EQ(w().Height(), height);  // not 16 pixels high, hiding every key
    EXPECT_EQ(w().MinHeight(), 120);
    EXPECT_EQ(w().Ltasto, 20);
    EXPECT_EQ(RectOf(*w().Tasto(14)), q);
  }
}

TEST_F(SizingTest, HidingMethodsHideTheirControlsAndMoveNothing) {
  Size(Look::Extended, true, 440);
  w().CampoTesto->SetVisible(true);
  w().tastoLeggi->SetVisible(true);
  struct Case {
    const char* method;
    void (KeyboardWindow::*hide)();
    std::vector<std::string> hidden;
  };
  const Case cases[] = {
      {"CancAppunti", &KeyboardWindow::CancAppunti, {"CampoTesto", "tastoLeggi"}},
      {"CancToolBar",
       &KeyboardWindow::CancToolBar,
       {"TastoLabel", "tastoTaglia", "tastoCopia", "tastoSelTutto", "tastoIncolla", "TastoPREF",
        "Separator1"}},
  };
  for (const Case& c : cases) {
    std::vector<Rect> before;
    for (const auto& n : c.hidden) before.push_back(RectOf(w().Get<gui::RectControl>(n)));
    (w().*c.hide)();
    (w().*c.hide)();  // twice is harmless
    for (size_t i = 0; i < c.hidden.size(); ++i) {
      auto& ctl = w().Get<gui::RectControl>(c.hidden[i]);
      EXPECT_FALSE(ctl.Visible()) << c.method << " " << c.hidden[i];
      EXPECT_EQ(RectOf(ctl), before[i]) << c.method << " " << c.hidden[i];
    }
  }
  EXPECT_FALSE(w().FrecciaToolbar->Visible());  // the triangle is not the toolbar's to hide
  EXPECT_TRUE(w().Tasto(14)->Visible());
}

TEST_F(SizingTest, ResizingByTheUserResnapsAndRestoresTheKeyboardHeight) {
  Size(Look::Standard, false, 400);
  ui.ResizeByUser(w(), 505, 300);
  EXPECT_EQ(w().Width(), 504);  // 14 x 36
  EXPECT_EQ(w().Ltasto, 28);
  EXPECT_EQ(w().Height(), 6 * 28 + 16);
  EXPECT_EQ(RectOf(*w().Tasto(14)), (Rect{42, 56, 28, 28}));
}

}  // namespace
}  // namespace keyboard::tests
