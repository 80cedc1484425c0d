// Placement of every key, toolbar button and triangle for the look, width and toolbar state.
#include <span>

#include "keyboard/Finestra1.h"
#include "keyboard/core/look.h"
#include "platform/text.h"

namespace keyboard {
namespace {

using Named = gui::BevelButton* (*)(const KeyboardWindow&);

// One placed button: a key of the Tasto array or a named button, its size in grid units and its
// left and top edges in key pitches (Ltasto), before the toolbar offset.
struct Place {
  int tasto;    // index in the Tasto array, or -1 for a named button
  Named named;  // the named button, when tasto is -1
  double width, height;
  double left, top;
};

constexpr Place K(int tasto, double width, double height, double left, double top) {
  return {tasto, nullptr, width, height, left, top};
}
#define N(member, width, height, left, top)                                                   \
  Place {                                                                                     \
    -1, [](const KeyboardWindow& w) -> gui::BevelButton* { return w.member; }, width, height, \
        left, top                                                                             \
  }

// clang-format off
// The toolbar row, placed at -1 L so that the toolbar offset lands it at 0.
constexpr Place kToolbar[] = {
    N(TastoLabel,    4, 1.5, 0,    -1),
    N(tastoTaglia,   4, 1.5, 2.25, -1),
    N(tastoCopia,    4, 1.5, 4.25, -1),
    N(tastoSelTutto, 4, 1.5, 6.25, -1),
    N(tastoIncolla,  4, 1.5, 8.25, -1),
    N(TastoPREF,     4, 1.5, 10.5, -1),
};

constexpr Place kMiniExtended = N(TastoMINI, 2.5, 1.5, 20.75, 0);
constexpr Place kMiniSmaller = N(TastoMINI, 2.5, 1.5, 13.25, 0);

// F1 to F12.
constexpr Place kFunctionKeys[] = {
    K(69, 2, 1.5, 0.75, 0), K(70, 2, 1.5, 1.75, 0), K(71, 2, 1.5,  2.75, 0), K(72, 2, 1.5,  3.75, 0),
    K(73, 2, 1.5, 4.75, 0), K(74, 2, 1.5, 5.75, 0), K(75, 2, 1.5,  6.75, 0), K(77, 2, 1.5,  7.75, 0),
    K(78, 2, 1.5, 8.75, 0), K(79, 2, 1.5, 9.75, 0), K(80, 2, 1.5, 10.75, 0), K(81, 2, 1.5, 11.75, 0),
};

// The main block, rows 1 to 5: the same in every look.
constexpr Place kMainBlock[] = {
    // row 1: ` 1 2 3 4 5 6 7 8 9 0 - = Delete
    K(1, 2, 2, 0, 1),    K(2, 2, 2, 1, 1),    K(3, 2, 2, 2, 1),    K(4, 2, 2, 3, 1),
    K(5, 2, 2, 4, 1),    K(6, 2, 2, 5, 1),    K(7, 2, 2, 6, 1),    K(8, 2, 2, 7, 1),
    K(9, 2, 2, 8, 1),    K(10, 2, 2, 9, 1),   K(11, 2, 2, 10, 1),  K(12, 2, 2, 11, 1),
    K(13, 2, 2, 12, 1),  N(TastoDel, 3, 2, 13, 1),
    // row 2: Tab Q W E R T Y U I O P [ ] backslash
    N(TastoTab, 3, 2, 0, 2),
    K(14, 2, 2, 1.5, 2), K(15, 2, 2, 2.5, 2), K(16, 2, 2, 3.5, 2), K(17, 2, 2, 4.5, 2),
    K(18, 2, 2, 5.5, 2), K(19, 2, 2, 6.5, 2), K(20, 2, 2, 7.5, 2), K(21, 2, 2, 8.5, 2),
    K(22, 2, 2, 9.5, 2), K(23, 2, 2, 10.5, 2), K(24, 2, 2, 11.5, 2), K(25, 2, 2, 12.5, 2),
    K(90, 2, 2, 13.5, 2),
    // row 3: Caps Lock A S D F G H J K L ; ' Return
    N(TastoLock, 3, 2, 0, 3),
    K(26, 2, 2, 1.5, 3), K(27, 2, 2, 2.5, 3), K(28, 2, 2, 3.5, 3), K(29, 2, 2, 4.5, 3),
    K(30, 2, 2, 5.5, 3), K(31, 2, 2, 6.5, 3), K(32, 2, 2, 7.5, 3), K(33, 2, 2, 8.5, 3),
    K(34, 2, 2, 9.5, 3), K(35, 2, 2, 10.5, 3), K(36, 2, 2, 11.5, 3),
    N(TastoRet, 4, 2, 12.5, 3),
    // row 4: Shift Z X C V B N M , . /
    N(TastoShift1, 4, 2, 0, 4),
    K(39, 2, 2, 2, 4),   K(40, 2, 2, 3, 4),   K(41, 2, 2, 4, 4),   K(42, 2, 2, 5, 4),
    K(37, 2, 2, 6, 4),   K(38, 2, 2, 7, 4),   K(45, 2, 2, 8, 4),   K(46, 2, 2, 9, 4),
    K(47, 2, 2, 10, 4),  K(48, 2, 2, 11, 4),
    // row 5: Control Option Command Space
    N(TastoContr1, 3, 2, 0, 5), N(TastoOpt1, 3, 2, 1.5, 5), N(TastoCom1, 3, 2, 3, 5),
    N(TastoSpazio, 11, 2, 4.5, 5),
};

// Reduced look: the right end of rows 4 and 5 (the main block ends at 14.5 L).
constexpr Place kReducedRight[] = {
    N(TastoShift2,   3, 2, 12,   4),
    N(TastoSU,       2, 2, 13.5, 4),
    N(TastoGIU,      2, 2, 13.5, 5),
    N(TastoContr2,   3, 2, 10,   5),
    N(TastoSINISTRA, 2, 2, 11.5, 5),
    N(TastoDESTRA,   2, 2, 12.5, 5),
};

// Standard and extended looks: F13 to F15, the right end of rows 4 and 5, the arrows and the
// navigation block.
constexpr Place kLargerRight[] = {
    K(82, 2, 1.5, 14.75, 0),           // F13
    K(83, 2, 1.5, 15.75, 0),           // F14
    K(84, 2, 1.5, 16.75, 0),           // F15
    N(TastoShift2,   5, 2, 12,    4),
    N(TastoContr2,   3, 2, 10,    5),
    N(TastoOpt2,     3, 2, 11.5,  5),
    N(TastoCom2,     3, 2, 13,    5),
    N(TastoSINISTRA, 2, 2, 14.75, 5),
    N(TastoGIU,      2, 2, 15.75, 5),
    N(TastoDESTRA,   2, 2, 16.75, 5),
    N(TastoSU,       2, 2, 15.75, 4),
    K(67, 2, 2, 14.75, 1),             // Help
    K(66, 2, 2, 15.75, 1),             // Home
    K(65, 2, 2, 16.75, 1),             // Page Up
    K(64, 2, 2, 14.75, 2),             // Forward Delete
    K(91, 2, 2, 15.75, 2),             // End
    K(92, 2, 2, 16.75, 2),             // Page Down
};

// Extended look: the numeric keypad.
constexpr Place kKeypad[] = {
    K(49, 2, 2, 18, 1), K(50, 2, 2, 19, 1), K(51, 2, 2, 20, 1), K(52, 2, 2, 21, 1),  // clear = / *
    K(53, 2, 2, 18, 2), K(54, 2, 2, 19, 2), K(55, 2, 2, 20, 2), K(56, 2, 2, 21, 2),  // 7 8 9 -
    K(57, 2, 2, 18, 3), K(58, 2, 2, 19, 3), K(59, 2, 2, 20, 3), K(60, 2, 2, 21, 3),  // 4 5 6 +
    K(61, 2, 2, 18, 4), K(62, 2, 2, 19, 4), K(63, 2, 2, 20, 4),                      // 1 2 3
    K(0,  4, 2, 18, 5), K(76, 2, 2, 20, 5),                                          // 0 .
    N(TastoEnt, 2, 4, 21, 4),                                                        // Enter
};
// clang-format on
#undef N

// Places the rows of one table by DTasto's rule on the grid of unit u, converting their edges to
// whole pixels. The look and width stay put during a placement, so u is found once per pass
// rather than once per key.
void PlaceAll(KeyboardWindow& w, int32_t u, std::span<const Place> rows) {
  const double pitch = w.Ltasto;
  const bool toolbar = platform::isOn(w.ToolbarAttiva);
  for (const Place& p : rows) {
    gui::BevelButton* button = p.tasto >= 0 ? w.Tasto(p.tasto) : p.named(w);
    if (!button) continue;
    PlaceOnGrid(*button, u, toolbar, p.width, p.height, platform::to_integer(p.left * pitch),
                platform::to_integer(p.top * pitch));
  }
}

}  // namespace

void Finestra1::DisegnaTasti() {
  const double L = Ltasto;
  const int32_t columns = LookColumns();
  const int32_t u = columns == 0 ? 0 : Width() / columns;
  if (platform::isOn(ToolbarAttiva)) {
    FrecciaToolbar->SetTop(platform::to_integer(L + 5));
    PlaceAll(*this, u, kToolbar);
    Separator1->SetVisible(true);
    Separator1->SetTop(platform::to_integer(L - 3));
  } else {
    FrecciaToolbar->SetTop(4);
  }
  const bool extended = ExtendedLookChecked();
  PlaceAll(*this, u, std::span<const Place>(extended ? &kMiniExtended : &kMiniSmaller, 1));
  PlaceAll(*this, u, kFunctionKeys);
  PlaceAll(*this, u, kMainBlock);
  if (ReducedLookChecked()) {
    PlaceAll(*this, u, kReducedRight);
  } else {
    PlaceAll(*this, u, kLargerRight);
  }
  if (ExtendedLookChecked()) PlaceAll(*this, u, kKeypad);
  FrecciaAppunti->SetTop(platform::to_integer((platform::isOn(ToolbarAttiva) ? 7 : 6) * L + 1));
}

}  // namespace keyboard
