#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/control.h"

namespace gui {

// A slider over whole numbers from Minimum to Maximum. Value is always kept inside the range
// (setting it, or moving a bound past it, clamps it: give the bounds before Value, or use
// SetValues). ValueChanged runs whenever Value changes,
// from code too. A user's drag changes Value at every step when LiveScroll is on, and only at
// the release when it is off.
class Slider : public RectControl {
 public:
  GUI_PROPERTY(int, LineStep, 1)
  GUI_PROPERTY(int, PageStep, 20)
  GUI_PROPERTY(bool, LiveScroll, false)

 public:
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Value() const { return value_; }
  void SetMinimum(int v);
  void SetMaximum(int v);
  void SetValue(int v);
  // The three at once, clamped once at the end: design values in any order would otherwise clamp
  // Value against a bound not yet set.
  void SetValues(int minimum, int value, int maximum);

  // The user drags the thumb through `steps` (in order) and lets go.
  void UserDrag(const std::vector<int>& steps);
  // The user moves it by lines (arrow keys, the arrows) or pages (a click in the track); negative
  // counts move toward Minimum.
  void UserLineSteps(int count) { Store(value_ + int64_t{count} * LineStep()); }
  void UserPageSteps(int count) { Store(value_ + int64_t{count} * PageStep()); }

 private:
  void Store(int64_t v);
  int minimum_ = 0;
  int maximum_ = 100;
  int value_ = 0;
};

}  // namespace gui
