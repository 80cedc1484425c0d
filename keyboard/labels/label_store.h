#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/folder_item.h"
#include "gui/list_box.h"

// The label store: groups are folders inside "Gruppi" in the preferences folder, labels are
// styled-text files inside their group's folder. The rules every label part shares: which items
// are listed, how a list is filled, and the operations that change the store.
namespace keyboard {

// A group name or label title becomes a path inside "Gruppi": it must be one plain file name
// (platform::is_safe_file_name). The item of that name directly inside `folder`; nothing when the
// name is not a safe one (so an empty row text never stands for the folder itself).
std::optional<gui::FolderItem> ItemNamed(const gui::FolderItem& folder, std::string_view name);

// An item that lists: visible (not dot-named) and under a safe name. Items that do not list still
// count among their folder's items.
bool Listed(const gui::FolderItem& item);

// The listed items of a folder, in the folder's item order (none when it does not exist), the
// folder read once. Row r of a list filled from the folder stands for element r.
std::vector<gui::FolderItem> ListedItems(const gui::FolderItem& folder);

// The listing rule: the list is emptied, then every listed item of the folder is added under its
// name.
void FillList(gui::ListBox& list, const gui::FolderItem& folder);

// Selects the row whose text is `name` exactly; only when no row is, every row equal to it with
// letters compared without regard to case (on a case-sensitive file system "abc" and "ABC" are two
// groups, and the one named is the one meant).
void SelectNamedRow(gui::ListBox& list, const std::string& name);

enum class RenameResult { Done, Taken, Missing, Failed };

// Gives `item` the name `new_name` in its folder, never replacing an item that already has that
// name (Taken). Missing: `item` does not exist. A name left as it is renames nothing (Done).
RenameResult RenameWithoutReplacing(gui::FolderItem& item, const std::string& new_name);

// Moves the item, whole, into the user's Trash (the folders are made when missing), under its own
// name or, when the Trash holds that name already, under "name.2", "name.3" ..., with the note
// that lets a trash viewer put it back. A name too long to leave room for the note's ".trashinfo"
// is cut short in the Trash (the note keeps the whole original path). False when it could not be
// moved (the item stays).
bool MoveToTrash(const gui::FolderItem& item);

// The group deletion rule: a group folder holding any item, invisible ones included, goes whole to
// the Trash; an empty one (or a plain file listed as a group) is deleted outright. Nothing outside
// the group's own item is touched. False when the group is still there.
bool DeleteGroup(const gui::FolderItem& group);

// An item that is there but whose text cannot be read (a folder, a named pipe, a file longer than
// is read); a missing item is not one.
bool Unreadable(const gui::FolderItem& label);

// The text a label row types: the listed item at `row` of `folder` read whole as plain text, so
// without its styles; "" when there is no such item or it cannot be read (a folder, say).
std::string ReadLabelText(const gui::FolderItem& folder, int row);

}  // namespace keyboard
