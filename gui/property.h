#pragma once
#include <utility>

// A plain property of a model object: a getter named after the property and a setter Set<Name>
// that stores the value and tells the object it changed (so a backend can redraw it). Properties
// with rules of their own (sizes, values that raise events) are written out by hand instead.
#define GUI_PROPERTY(Type, Name, Init) \
 public:                               \
  const Type& Name() const {           \
    return Name##_;                    \
  }                                    \
  void Set##Name(Type v) {             \
    Name##_ = std::move(v);            \
    Changed();                         \
  }                                    \
                                       \
 private:                              \
  Type Name##_ = Init;
