#pragma once
#include <cstdlib>
#include <string_view>
#include <type_traits>

#include "gui/control.h"
#include "gui/event.h"

namespace gui {

class Graphics;

namespace binding {

// Turns a member function of an object into a Handler. The function takes the raising control
// (as its own class, checked when binding) and the event's arguments, and answers bool or nothing:
//   R (T::*)()                           no sender
//   R (T::*)(C&)                         Action, MouseEnter, MouseExit, Open, Change ...
//   R (T::*)(C&, int x, int y)           MouseDown, MouseUp
//   R (T::*)(C&, int row, int column, int x, int y)   CellClick
//   R (T::*)(C&, Graphics&)              Paint
template <class R, class F>
bool Answer(F&& call) {
  if constexpr (std::is_void_v<R>) {
    call();
    return false;
  } else {
    return static_cast<bool>(call());
  }
}

template <class C>
void CheckSender(Control& control) {
  static_assert(std::is_base_of_v<Control, C>, "a handler's first argument is a control");
  if (!dynamic_cast<C*>(&control)) std::abort();  // a handler bound to the wrong kind of control
}

template <class T, class R>
Handler Make(T* obj, Control&, R (T::*fn)()) {
  return [obj, fn](Control&, const EventArgs&) { return Answer<R>([&] { return (obj->*fn)(); }); };
}

template <class T, class R, class C>
Handler Make(T* obj, Control& control, R (T::*fn)(C&)) {
  CheckSender<C>(control);
  return [obj, fn](Control& s, const EventArgs&) {
    return Answer<R>([&] { return (obj->*fn)(static_cast<C&>(s)); });
  };
}

template <class T, class R, class C>
Handler Make(T* obj, Control& control, R (T::*fn)(C&, int, int)) {
  CheckSender<C>(control);
  return [obj, fn](Control& s, const EventArgs& a) {
    return Answer<R>([&] { return (obj->*fn)(static_cast<C&>(s), a.x, a.y); });
  };
}

template <class T, class R, class C>
Handler Make(T* obj, Control& control, R (T::*fn)(C&, int, int, int, int)) {
  CheckSender<C>(control);
  return [obj, fn](Control& s, const EventArgs& a) {
    return Answer<R>([&] { return (obj->*fn)(static_cast<C&>(s), a.row, a.column, a.x, a.y); });
  };
}

template <class T, class R, class C>
Handler Make(T* obj, Control& control, R (T::*fn)(C&, Graphics&)) {
  CheckSender<C>(control);
  return [obj, fn](Control& s, const EventArgs& a) {
    return Answer<R>([&] { return (obj->*fn)(static_cast<C&>(s), *a.graphics); });
  };
}

}  // namespace binding
}  // namespace gui
