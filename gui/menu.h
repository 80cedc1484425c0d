#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/property.h"

namespace gui {

// A menu item; an item with items of its own is a menu (a title in the bar, or a submenu). Text
// "-" makes a separator. Items are found by Name through the whole tree; clones share one name and
// are told apart by Index.
class MenuItem {
 public:
  enum class Kind { Normal, Apple, Prefs, Quit };

  MenuItem() = default;
  explicit MenuItem(std::string name, std::string text = "");
  virtual ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  GUI_PROPERTY(std::string, Name, "")
  GUI_PROPERTY(std::string, Text, "")
  GUI_PROPERTY(std::string, KeyboardShortcut, "")
  GUI_PROPERTY(bool, Checked, false)
  GUI_PROPERTY(bool, Enabled, true)
  GUI_PROPERTY(bool, AutoEnable, true)
  GUI_PROPERTY(int, Index, -1)

 public:
  virtual Kind ItemKind() const { return Kind::Normal; }
  bool IsSeparator() const { return Text() == "-"; }
  // The item's own request to be enabled (what the menu-enabling pass asks of bound items): it
  // enables the item whatever AutoEnable says.
  void Enable() { SetEnabled(true); }

  // Children, in order.
  MenuItem& Append(std::unique_ptr<MenuItem> child);
  MenuItem& Insert(int position, std::unique_ptr<MenuItem> child);
  void Remove(int position);
  int Count() const { return static_cast<int>(children_.size()); }
  MenuItem& Item(int i) const { return *children_[i]; }
  MenuItem* Parent() const { return parent_; }
  // A direct child by name.
  MenuItem* Child(std::string_view name) const;
  // The first item of that name (and index, unless -1) among every descendant, depth first.
  MenuItem* Find(std::string_view name, int index = -1) const;
  // Calls fn on every descendant, depth first, in menu order.
  template <class F>
  void ForEach(F&& fn) const {
    for (auto& c : children_) {
      fn(*c);
      c->ForEach(fn);
    }
  }

 protected:
  void Changed();

 private:
  MenuItem* parent_ = nullptr;
  std::vector<std::unique_ptr<MenuItem>> children_;
};

// The items the application menu shows: About, Preferences, Quit.
class AppleMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
  Kind ItemKind() const override { return Kind::Apple; }
};
class PrefsMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
  Kind ItemKind() const override { return Kind::Prefs; }
};
class QuitMenuItem : public MenuItem {
 public:
  using MenuItem::MenuItem;
  Kind ItemKind() const override { return Kind::Quit; }
};

// The menu bar: its children are the menus.
class MenuBar : public MenuItem {
 public:
  MenuBar() = default;
  // Installs a clone: it goes into the menu that holds the item of the same name, after the items
  // already there, with the next index (one more than the highest index of that name). Answers the
  // installed item, or null when no item of that name exists.
  MenuItem* InstallClone(std::unique_ptr<MenuItem> clone);
  // The item whose KeyboardShortcut is `shortcut` (compared ignoring case), or null.
  MenuItem* FindShortcut(std::string_view shortcut) const;
};

}  // namespace gui
