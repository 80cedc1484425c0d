// The menu bar built from the menu table, the font clones and the item accessors.
#include "keyboard/shell/Menu.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "gui/application.h"
#include "keyboard/shell/app.h"
#include "keyboard/shell/menu_table.h"

namespace keyboard {
namespace {

// The class made here is the one NamedAs later casts to, so the FileQuit row needs kind Quit and
// the ApplePreferenze row kind Prefs.
std::unique_ptr<gui::MenuItem> MakeItem(ItemKind kind) {
  switch (kind) {
    case ItemKind::Quit:
      return std::make_unique<gui::QuitMenuItem>();
    case ItemKind::Prefs:
      return std::make_unique<gui::PrefsMenuItem>();
    case ItemKind::About:
      return std::make_unique<gui::AppleMenuItem>();
    default:
      return std::make_unique<gui::MenuItem>();
  }
}

// Searches the current bar on each call and keeps no pointer. A missing bar and an unknown name
// both abort, so callers need not test the result, but a bar must be installed first, as Menu()
// does.
gui::MenuItem& Named(const char* name) {
  gui::MenuItem* bar = App().Menus();
  gui::MenuItem* item = bar ? bar->Find(name) : nullptr;
  if (!item) {
    std::fprintf(stderr, "qbkeyboard: no menu item named %s\n", name);
    std::abort();
  }
  return *item;
}

template <class T>
T& NamedAs(const char* name) {
  auto* item = dynamic_cast<T*>(&Named(name));
  if (!item) {
    std::fprintf(stderr, "qbkeyboard: menu item %s is of another class\n", name);
    std::abort();
  }
  return *item;
}

}  // namespace

Menu::Menu() {
  // Parents are looked up among the items appended so far, so a menu's row must stand before the
  // rows that name it as parent.
  for (const MenuRow& row : kMenuRows) {
    auto item = MakeItem(row.kind);
    item->SetName(row.name);
    item->SetAutoEnable(row.auto_enable);
    // A negative index leaves the item's index unset; 0 is a real index and is passed on.
    if (row.index >= 0) item->SetIndex(row.index);
    item->SetText(row.text);
    if (row.shortcut) item->SetKeyboardShortcut(row.shortcut);
    gui::MenuItem* parent = this;
    if (std::string_view(row.parent) != "bar") {
      // A menu is found by name in the bar; a submenu by name within its menu.
      parent = Child(row.parent);
      if (!parent) {
        // Stops at the first match, so if two menus held submenus of the same name, the earlier
        // menu would get the row.
        for (int i = 0; i < Count() && !parent; ++i) parent = Item(i).Child(row.parent);
      }
    }
    parent->Append(std::move(item));
  }
}

KeyboardMenuBar& Menu() {
  gui::Application& a = App();
  // A bar of another class counts as none: the cast gives null and a new bar is installed.
  if (auto* bar = dynamic_cast<KeyboardMenuBar*>(a.Menus())) return *bar;
  auto bar = std::make_unique<KeyboardMenuBar>();
  // Taken before the move below, which leaves the unique_ptr empty.
  KeyboardMenuBar& ref = *bar;
  a.SetMenuBar(std::move(bar));
  return ref;
}

FontNomeFont::FontNomeFont() {
  SetName("FontNomeFont");
  SetAutoEnable(false);
  SetIndex(0);
  SetText("NomeFont");
  SetKeyboardShortcut("");
}

// Does not build a bar: without one the answer is null.
gui::MenuItem* FontNomeFont::Install() {
  gui::MenuBar* bar = App().Menus();
  if (!bar) return nullptr;
  return bar->InstallClone(std::make_unique<class FontNomeFont>());
}

gui::MenuItem& StileNormale() {
  return Named("StileNormale");
}
gui::MenuItem& StileGrassetto() {
  return Named("StileGrassetto");
}
gui::MenuItem& StileCorsivo() {
  return Named("StileCorsivo");
}
gui::MenuItem& StileSottolineato() {
  return Named("StileSottolineato");
}
gui::MenuItem& Dimensionepunti9() {
  return Named("Dimensionepunti9");
}
gui::MenuItem& Dimensionepunti10() {
  return Named("Dimensionepunti10");
}
gui::MenuItem& Dimensionepunti12() {
  return Named("Dimensionepunti12");
}
gui::MenuItem& Dimensionepunti14() {
  return Named("Dimensionepunti14");
}
gui::MenuItem& Dimensionepunti18() {
  return Named("Dimensionepunti18");
}
gui::MenuItem& Dimensionepunti24() {
  return Named("Dimensionepunti24");
}
gui::MenuItem& TastieraAggiornaLayout() {
  return Named("TastieraAggiornaLayout");
}
gui::MenuItem& KeyboardOther() {
  return Named("KeyboardOther");
}
gui::MenuItem& KeyboardSmallSize() {
  return Named("KeyboardSmallSize");
}
gui::MenuItem& KeyboardMidSize() {
  return Named("KeyboardMidSize");
}
gui::MenuItem& KeyboardLargeSize() {
  return Named("KeyboardLargeSize");
}
gui::MenuItem& AspettoTastieraestesa() {
  return Named("AspettoTastieraestesa");
}
gui::MenuItem& AspettoTastierastandard() {
  return Named("AspettoTastierastandard");
}
gui::MenuItem& AspettoTastieraridotta() {
  return Named("AspettoTastieraridotta");
}
gui::PrefsMenuItem& ApplePreferenze() {
  return NamedAs<gui::PrefsMenuItem>("ApplePreferenze");
}
gui::QuitMenuItem& FileQuit() {
  return NamedAs<gui::QuitMenuItem>("FileQuit");
}

// Unlike the accessors above, a missing bar gives null instead of an abort. The class has the same
// name, but lookup before :: ignores functions, so FontNomeFont::Install() still reaches the
// class.
gui::MenuItem* FontNomeFont(int index) {
  gui::MenuItem* bar = App().Menus();
  return bar ? bar->Find("FontNomeFont", index) : nullptr;
}

}  // namespace keyboard
