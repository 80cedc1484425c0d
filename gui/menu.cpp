/*
 * Builds and searches the menu tree. A parent owns its children and each child points back to it,
 * so Insert() sets that link as it takes ownership. Append() goes through Insert(), and adding or
 * removing an item reports the menu to the platform through Changed().
 */
#include "gui/menu.h"

#include <algorithm>
#include <cctype>

#include "gui/application.h"

namespace gui {

MenuItem::MenuItem(std::string name, std::string text) {
  Name_ = std::move(name);
  Text_ = std::move(text);
}

MenuItem::~MenuItem() = default;

void MenuItem::Changed() {
  // Menus may be built before an application exists; then there is no one to notify.
  if (auto* app = Application::Current()) app->Platform().MenuChanged(*this);
}

MenuItem& MenuItem::Append(std::unique_ptr<MenuItem> child) {
  return Insert(Count(), std::move(child));
}

MenuItem& MenuItem::Insert(int position, std::unique_ptr<MenuItem> child) {
  position = std::clamp(position, 0, Count());
  child->parent_ = this;
  // The reference is taken before the move empties child; the item itself stays at the same
  // address.
  MenuItem& ref = *child;
  children_.insert(children_.begin() + position, std::move(child));
  Changed();
  return ref;
}

void MenuItem::Remove(int position) {
  if (position < 0 || position >= Count()) return;
  children_.erase(children_.begin() + position);
  Changed();
}

MenuItem* MenuItem::Child(std::string_view name) const {
  for (auto& c : children_) {
    if (c->Name() == name) return c.get();
  }
  return nullptr;
}

MenuItem* MenuItem::Find(std::string_view name, int index) const {
  for (auto& c : children_) {
    if (c->Name() == name && (index == -1 || c->Index() == index)) return c.get();
    if (MenuItem* found = c->Find(name, index)) return found;
  }
  return nullptr;
}

MenuItem* MenuBar::InstallClone(std::unique_ptr<MenuItem> clone) {
  MenuItem* model = Find(clone->Name());
  if (!model || !model->Parent()) return nullptr;
  MenuItem* menu = model->Parent();
  // Starting at -1 gives the first clone index 0 when the model has the default index -1; existing
  // indexes 0 and 1 give 2.
  int highest = -1;
  for (int i = 0; i < menu->Count(); ++i) {
    if (menu->Item(i).Name() == clone->Name()) highest = std::max(highest, menu->Item(i).Index());
  }
  clone->SetIndex(highest + 1);
  return &menu->Append(std::move(clone));
}

MenuItem* MenuBar::FindShortcut(std::string_view shortcut) const {
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  MenuItem* found = nullptr;
  ForEach([&](MenuItem& item) {
    // ForEach() cannot stop early, so the !found test keeps the first match in menu order. Items
    // without a shortcut are skipped, so an empty query finds nothing.
    if (!found && !item.KeyboardShortcut().empty() && same(item.KeyboardShortcut(), shortcut))
      found = &item;
  });
  return found;
}

}  // namespace gui
