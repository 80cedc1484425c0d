#pragma once
#include <string>

namespace keyboard {

class Finestra1;

// What choosing row `v` of the label key's menu, as its last press built it, comes to.
struct LabelKeyChoice {
  enum Kind { Nothing, OpenManager, ChooseGroup, TypeLabel } kind = Nothing;
  std::string text;  // the group chosen, or the label's text to type
};
LabelKeyChoice LabelKeyChoiceFor(const Finestra1& window, int v);

}  // namespace keyboard
