// Where a window of the program opens in front of the keys: clear of them where the screen has
// room, covering the least needed keys where it has none, and always with its top left (its title
// bar) on the screen.
#include <gtest/gtest.h>

#include <QRect>
#include <sstream>
#include <string>
#include <vector>

#include "gui/qt/in_front.h"

namespace {

using gui::qt::InFrontOf;
using gui::qt::PlaceFrameInFront;

std::string Show(const QRect& r) {
  std::ostringstream out;
  out << r.width() << "x" << r.height() << " at " << r.x() << "," << r.y();
  return out.str();
}

int Overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : both.width() * both.height();
}

// A keyboard 530x180 at (x, y): its letters, digits, space and the like in the left part, the
// navigation block and the keypad in the rest.
InFrontOf Keyboard(int x, int y) {
  return {QRect(x, y, 530, 180), {QRect(x + 6, y + 40, 320, 130)}};
}

const QRect kScreen(0, 0, 1280, 800);

// The nearest place clear of the keys, the keys lying anywhere, near any edge of the screen.
TEST(PlaceInFront, ClearOfTheKeysWhereTheScreenHasRoomAndOnTheScreen) {
  struct Row {
    const char* name;
    QRect want;
    std::vector<InFrontOf> under;
    QRect expected;
  };
  // clang-format off
  const Row rows[] = {
      {"keys elsewhere: where it wants",  QRect(100, 500, 300, 200), {Keyboard(400, 20)},  QRect(100, 500, 300, 200)},
      {"keys at the top",                 QRect(400, 100, 300, 200), {Keyboard(240, 20)},  QRect(400, 202, 300, 200)},
      {"keys at the top edge, tall",      QRect(400, 50, 300, 600),  {Keyboard(240, 0)},   QRect(400, 182, 300, 600)},
      {"keys at the bottom",              QRect(400, 500, 300, 200), {Keyboard(240, 600)}, QRect(400, 398, 300, 200)},
      {"keys at the left edge",           QRect(100, 350, 300, 200), {Keyboard(0, 300)},   QRect(100, 482, 300, 200)},
      {"keys at the right edge",          QRect(900, 350, 300, 200), {Keyboard(750, 300)}, QRect(900, 482, 300, 200)},
      {"keys near the left edge, tall",   QRect(50, 100, 300, 600),  {Keyboard(100, 300)}, QRect(632, 100, 300, 600)},
      {"keys near the right edge, tall",  QRect(1000, 100, 250, 600), {Keyboard(650, 300)}, QRect(398, 100, 250, 600)},
      {"the mini window, kept whole",     QRect(50, 50, 300, 200),   {{QRect(100, 100, 90, 70), {}}},
                                                                                             QRect(50, 172, 300, 200)},
  };
  // clang-format on
  for (const Row& row : rows) {
    const QRect got = PlaceFrameInFront(row.want, row.under, kScreen);
    EXPECT_EQ(got, row.expected) << row.name << ": " << Show(got);
  }
}

// Keys mid-screen with no room around them for a file dialog: it covers the keypad and the
// navigation block rather than the letters, from the corner where it covers the fewest rows. A
// window larger than the screen keeps its top left corner, and its title bar, on it.
TEST(PlaceInFront, WithNoRoomItCoversTheKeysLeastNeededAndKeepsItsTitleBarOnTheScreen) {
  const InFrontOf keys = Keyboard(380, 300);
  const QRect dialog = PlaceFrameInFront(QRect(327, 194, 626, 412), {keys}, kScreen);
  EXPECT_EQ(dialog, QRect(654, 0, 626, 412)) << Show(dialog);
  EXPECT_EQ(Overlap(dialog, keys.keep_uncovered[0]), (705 - 654 + 1) * (411 - 340 + 1))
      << Show(dialog);

  const QRect huge = PlaceFrameInFront(QRect(-50, -40, 1400, 900), {keys}, kScreen);
  EXPECT_EQ(huge.topLeft(), kScreen.topLeft()) << Show(huge);
}

}  // namespace
