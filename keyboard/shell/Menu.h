#pragma once
#include "gui/menu.h"

namespace keyboard {

// The menu bar: File, Edit, Keyboard and Extras, built item by item from the menu table.
class Menu : public gui::MenuBar {
 public:
  Menu();
};

using KeyboardMenuBar = Menu;

// The application's menu bar; on first use it is built and given to the application object.
KeyboardMenuBar& Menu();

// The Font submenu's entries: clones of the item named "FontNomeFont", one per system font.
class FontNomeFont : public gui::MenuItem {
 public:
  FontNomeFont();
  // Makes a new clone and installs it in the application's menu bar, after the ones there, with
  // the next index. Answers it (null when the bar has no Font item).
  static gui::MenuItem* Install();
};

// ---- item accessors: the item of that Name anywhere in the menu bar (submenus included).
gui::MenuItem& StileNormale();
gui::MenuItem& StileGrassetto();
gui::MenuItem& StileCorsivo();
gui::MenuItem& StileSottolineato();
gui::MenuItem& Dimensionepunti9();
gui::MenuItem& Dimensionepunti10();
gui::MenuItem& Dimensionepunti12();
gui::MenuItem& Dimensionepunti14();
gui::MenuItem& Dimensionepunti18();
gui::MenuItem& Dimensionepunti24();
gui::MenuItem& TastieraAggiornaLayout();
gui::MenuItem& KeyboardOther();
gui::MenuItem& KeyboardSmallSize();
gui::MenuItem& KeyboardMidSize();
gui::MenuItem& KeyboardLargeSize();
gui::MenuItem& AspettoTastieraestesa();
gui::MenuItem& AspettoTastierastandard();
gui::MenuItem& AspettoTastieraridotta();
gui::PrefsMenuItem& ApplePreferenze();
gui::QuitMenuItem& FileQuit();
// The font item with that index (0 is the one the bar is built with); null when there is none.
gui::MenuItem* FontNomeFont(int index);

}  // namespace keyboard
