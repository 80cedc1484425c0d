#pragma once
#include "keyboard/bottone.h"

namespace keyboard {

// An element of the keyboard window's key array "Tasto". The index names a key position, not a
// character; it is fixed before the element is added to the window, so the window finds it by
// name and index from the start.
class Tasto : public bottone {
 public:
  explicit Tasto(int index) { SetIndex(index); }
};

// Indices of the array's 85 elements run 0-92 with gaps: 43, 44, 68 and 85-89 are never present.
inline constexpr int kTastoSlots = 93;

}  // namespace keyboard
