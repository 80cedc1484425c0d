// Captions of the character keys from the system keyboard layout.
#include <string>

#include "keyboard/Finestra1.h"
#include "keyboard/core/key_tables.h"

namespace keyboard {
namespace {

// clang-format off
// Tasto index, Mac key code (decimal), leading "&": in the order the keys are captioned.
constexpr CaptionRow kCaptions[] = {
    {1, 50, false},  {2, 18, true},   {3, 19, false},  {4, 20, false},  {5, 21, false},
    {6, 23, false},  {7, 22, true},   {8, 26, true},   {9, 28, false},  {10, 25, false},
    {11, 29, false}, {12, 27, false}, {13, 24, false},
    {14, 12, false}, {15, 13, false}, {16, 14, false}, {17, 15, false}, {18, 17, false},
    {19, 16, false}, {20, 32, false}, {21, 34, false}, {22, 31, false}, {23, 35, false},
    {24, 33, false}, {25, 30, false},
    {26, 0, false},  {27, 1, false},  {28, 2, false},  {29, 3, false},  {30, 5, false},
    {31, 4, false},  {32, 38, false}, {33, 40, false}, {34, 37, false}, {35, 41, false},
    {36, 39, false},
    {39, 6, false},  {40, 7, false},  {41, 8, false},  {42, 9, false},  {37, 11, false},
    {38, 45, false}, {45, 46, false}, {46, 43, false}, {47, 47, false}, {48, 44, false},
    {90, 42, false},
};
// clang-format on

}  // namespace

std::span<const CaptionRow> CaptionTable() {
  return kCaptions;
}

void Finestra1::LayoutTastiera() {
  if (!Layout) return;
  // The keymap is taken afresh, so Update Layout follows a layout the user has switched to.
  Layout->refresh();
  for (const CaptionRow& row : kCaptions) {
    keyboard::Tasto* key = Tasto(row.tasto);
    if (!key) continue;
    std::string caption = Layout->character(row.code + KeycodeTastiModificatori);
    key->SetCaption(row.ampersand ? "&" + caption : caption);
  }
}

}  // namespace keyboard
