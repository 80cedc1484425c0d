// The keyboard window as constructed: its controls, their classes, design values and bindings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "gui/gui.h"
#include "keyboard/Finestra1.h"
#include "keyboard/tests/keyboard_fixture.h"

namespace keyboard::tests {
namespace {

using ConstructionTest = KeyboardTest;

std::string KindOf(gui::Control& c) {
  if (dynamic_cast<keyboard::Tasto*>(&c)) return "Tasto";
  if (dynamic_cast<bottone*>(&c)) return "bottone";
  if (dynamic_cast<gui::BevelButton*>(&c)) return "BevelButton";
  if (dynamic_cast<gui::EditField*>(&c)) return "EditField";
  if (dynamic_cast<gui::DisclosureTriangle*>(&c)) return "DisclosureTriangle";
  if (dynamic_cast<gui::Separator*>(&c)) return "Separator";
  if (dynamic_cast<gui::Timer*>(&c)) return "Timer";
  return typeid(c).name();
}

TEST_F(ConstructionTest, TastoArrayHoldsItsEightyFiveIndicesAndNoOthers) {
  std::set<int> expected;
  for (int i = 0; i <= 42; ++i) expected.insert(i);
  for (int i = 45; i <= 67; ++i) expected.insert(i);
  for (int i = 69; i <= 84; ++i) expected.insert(i);
  for (int i = 90; i <= 92; ++i) expected.insert(i);
  ASSERT_EQ(expected.size(), 85u);

  std::set<int> found;
  for (gui::Control* c : w().Elements("Tasto")) {
    EXPECT_TRUE(dynamic_cast<keyboard::Tasto*>(c)) << "element " << c->Index();
    EXPECT_TRUE(found.insert(c->Index()).second) << "index " << c->Index() << " twice";
  }
  EXPECT_EQ(found, expected);
  for (int i = -1; i <= 100; ++i) {
    bool present = expected.count(i) > 0;
    EXPECT_EQ(w().Tasto(i) != nullptr, present) << "Tasto(" << i << ")";
    EXPECT_EQ(w().Find("Tasto", i) != nullptr, present) << "found by name and index " << i;
    if (present) {
      EXPECT_EQ(w().Tasto(i), w().Find("Tasto", i));
    }
  }
}

TEST_F(ConstructionTest, OneHundredTwentySixControlsByKind) {
  std::map<std::string, int> kinds;
  for (int i = 0; i < w().ControlCount(); ++i) ++kinds[KindOf(w().ControlAt(i))];
  EXPECT_EQ(w().ControlCount(), 126);
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"Tasto", 85},
                                               {"bottone", 20},
                                               {"BevelButton", 6},
                                               {"EditField", 1},
                                               {"DisclosureTriangle", 2},
                                               {"Separator", 1},
                                               {"Timer", 11}}));
}

}  // namespace
}  // namespace keyboard::tests
