#pragma once
#include <array>
#include <cstdint>

// The menu bar's items as data: one row per item in construction order.
namespace keyboard {

enum class ItemKind : uint8_t { Menu, Item, Separator, Submenu, Quit, Prefs, About };

struct MenuRow {
  const char* parent;  // "bar" for the four menus, else the Name of the menu or submenu it joins
  const char* name;
  ItemKind kind;
  const char* text;
  const char* shortcut;  // nullptr: no shortcut is set at all (separators, submenu titles)
  bool auto_enable;
  int index;  // -1, or the clone index of the font item
};

inline constexpr const char* kNotSet = nullptr;

// The submenus' entries name their submenu as parent; the submenu is found inside its menu.
extern const std::array<MenuRow, 40> kMenuRows;

}  // namespace keyboard
