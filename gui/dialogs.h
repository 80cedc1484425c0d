#pragma once
#include <optional>
#include <string>

#include "gui/backend.h"
#include "gui/folder_item.h"

namespace gui {

// A document file type registered by name ("text"), used as the filter of the file dialogs.
struct FileType {
  std::string name;
  std::string mac_type;
  std::string mac_creator;
  std::string extensions;  // "" for none
};
void RegisterFileType(const FileType& type);
const FileType* FindFileType(const std::string& name);

// The dialogs run a modal loop of the desktop's (see Application::ModalLoop).
// The open dialog for files of a registered type: the chosen file, or nothing when cancelled.
std::optional<FolderItem> GetOpenFolderItem(const std::string& file_type);
// The save dialog offering `default_name`: the chosen file, or nothing when cancelled.
std::optional<FolderItem> GetSaveFolderItem(const std::string& file_type,
                                            const std::string& default_name);
void MsgBox(const std::string& text);
void Beep();

// The clipboard's text.
struct Clipboard {
  static std::string Text();
  static void SetText(const std::string& text);
  static bool TextAvailable() { return !Text().empty(); }
};

// Screens: 0 is the main one.
int ScreenCount();
ScreenInfo Screen(int i);

}  // namespace gui
