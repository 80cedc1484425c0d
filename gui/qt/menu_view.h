#pragma once
#include <QString>
#include <functional>
#include <string>

class QMenu;

namespace gui {
class MenuItem;
}

namespace gui::qt {

// The model's shortcut text ("Cmd+Q") as Qt writes it on this desktop ("Ctrl+Q"): Command is
// Control here; the Mac's own Control key becomes Meta and Option Alt. "" for none.
QString DesktopShortcut(const std::string& shortcut);
// The model's shortcut text for a key typed with Control (and maybe Shift) held: "Cmd+Q".
std::string ModelShortcut(int qt_key, bool shift);

// Fills `menu` with the children of `item` (submenus for items with items, separators, checks,
// enabled states, shortcuts shown). `choose` runs for a chosen item with its name and index.
using ChooseFn = std::function<void(const std::string& name, int index)>;
void FillMenu(QMenu& menu, const MenuItem& item, const ChooseFn& choose);

}  // namespace gui::qt
