// The key code table: the Mac virtual key code each key button posts, fixed whatever the layout,
// look or settings. Both buttons of a modifier pair carry the left-hand key's code.
#include "keyboard/Finestra1.h"
#include "keyboard/core/key_tables.h"

namespace keyboard {
namespace {

constexpr KeyCodeRow K(int tasto, const char* keycode) {
  return {tasto, nullptr, keycode};
}
#define N(member, keycode)                                        \
  KeyCodeRow {                                                    \
    -1, [](const KeyboardWindow& w) { return w.member; }, keycode \
  }

// clang-format off
constexpr KeyCodeRow kKeyCodes[] = {
    // function-key row: F1 to F15
    K(69, "7a"), K(70, "78"), K(71, "63"), K(72, "76"), K(73, "60"), K(74, "61"), K(75, "62"),
    K(77, "64"), K(78, "65"), K(79, "6d"), K(80, "67"), K(81, "6f"), K(82, "69"), K(83, "6b"),
    K(84, "71"),
    // number row: ` 1 2 3 4 5 6 7 8 9 0 - = Delete
    K(1, "32"),  K(2, "12"),  K(3, "13"),  K(4, "14"),  K(5, "15"),  K(6, "17"),  K(7, "16"),
    K(8, "1a"),  K(9, "1c"),  K(10, "19"), K(11, "1d"), K(12, "1b"), K(13, "18"),
    N(TastoDel, "33"),
    // upper letter row: Tab Q W E R T Y U I O P [ ] backslash
    N(TastoTab, "30"),
    K(14, "0c"), K(15, "0d"), K(16, "0e"), K(17, "0f"), K(18, "11"), K(19, "10"), K(20, "20"),
    K(21, "22"), K(22, "1f"), K(23, "23"), K(24, "21"), K(25, "1e"), K(90, "2a"),
    // middle letter row: Caps Lock A S D F G H J K L ; ' Return
    N(TastoLock, "39"),
    K(26, "00"), K(27, "01"), K(28, "02"), K(29, "03"), K(30, "05"), K(31, "04"), K(32, "26"),
    K(33, "28"), K(34, "25"), K(35, "29"), K(36, "27"),
    N(TastoRet, "24"),
    // lower letter row: Shift Z X C V B N M , . / Shift
    N(TastoShift1, "38"),
    K(39, "06"), K(40, "07"), K(41, "08"), K(42, "09"), K(37, "0b"), K(38, "2d"), K(45, "2e"),
    K(46, "2b"), K(47, "2f"), K(48, "2c"),
    N(TastoShift2, "38"),
    // space-bar row: the right-hand modifiers carry the left-hand codes
    N(TastoContr1, "3b"), N(TastoOpt1, "3a"), N(TastoCom1, "37"), N(TastoSpazio, "31"),
    N(TastoContr2, "3b"), N(TastoOpt2, "3a"), N(TastoCom2, "37"),
    // arrows
    N(TastoSINISTRA, "7b"), N(TastoGIU, "7d"), N(TastoDESTRA, "7c"), N(TastoSU, "7e"),
    // navigation block: Page Up, Home, Help, forward Delete, End, Page Down
    K(65, "74"), K(66, "73"), K(67, "72"), K(64, "75"), K(91, "77"), K(92, "79"),
    // numeric keypad: clear = / * 7 8 9 - 4 5 6 + 1 2 3 0 . Enter
    K(49, "47"), K(50, "51"), K(51, "4b"), K(52, "43"), K(53, "59"), K(54, "5b"), K(55, "5c"),
    K(56, "4e"), K(57, "56"), K(58, "57"), K(59, "58"), K(60, "45"), K(61, "53"), K(62, "54"),
    K(63, "55"), K(0, "52"),  K(76, "41"),
    N(TastoEnt, "4c"),
};
// clang-format on
#undef N

}  // namespace

std::span<const KeyCodeRow> KeyCodeTable() {
  return kKeyCodes;
}

void AssignKeyCodes(KeyboardWindow& window) {
  for (const KeyCodeRow& row : kKeyCodes) {
    bottone* button = row.tasto >= 0 ? window.Tasto(row.tasto) : row.named(window);
    if (button) button->keycode = row.keycode;
  }
}

}  // namespace keyboard
