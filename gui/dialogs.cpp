/*
 * Forwards dialogs, clipboard, beep and screen queries to the current application's platform, and
 * keeps a registry of file types by name. Everything but the registry needs a current Application,
 * since its pointer is used unchecked.
 */
#include "gui/dialogs.h"

#include <map>

#include "gui/application.h"

namespace gui {

namespace {
std::map<std::string, FileType>& Types() {
  // Built on first use, so types can be registered even during static initialisation.
  static std::map<std::string, FileType> types;
  return types;
}
}  // namespace

void RegisterFileType(const FileType& type) {
  // Registering a name again overwrites the earlier entry.
  Types()[type.name] = type;
}

const FileType* FindFileType(const std::string& name) {
  auto it = Types().find(name);
  // Map entries don't move, so the pointer survives later registrations, though registering the
  // same name again changes what it points to.
  return it == Types().end() ? nullptr : &it->second;
}

std::optional<FolderItem> GetOpenFolderItem(const std::string& file_type) {
  Application::Dispatch running;
  // Both guards live until the function returns, so they cover the whole time the dialog is open.
  Application::ModalLoop modal(nullptr);
  auto path = Application::Current()->Platform().OpenDialog(file_type);
  if (!path) return std::nullopt;
  return FolderItem(*path);
}

std::optional<FolderItem> GetSaveFolderItem(const std::string& file_type,
                                            const std::string& default_name) {
  Application::Dispatch running;
  Application::ModalLoop modal(nullptr);
  auto path = Application::Current()->Platform().SaveDialog(file_type, default_name);
  if (!path) return std::nullopt;
  return FolderItem(*path);
}

void MsgBox(const std::string& text) {
  Application::Dispatch running;
  Application::ModalLoop modal(nullptr);
  Application::Current()->Platform().MessageBox(text);
}

void Beep() {
  Application::Current()->Platform().Beep();
}

std::string Clipboard::Text() {
  return Application::Current()->Platform().ClipboardText();
}
void Clipboard::SetText(const std::string& text) {
  Application::Current()->Platform().SetClipboardText(text);
}

int ScreenCount() {
  return static_cast<int>(Application::Current()->Platform().Screens().size());
}

ScreenInfo Screen(int i) {
  auto screens = Application::Current()->Platform().Screens();
  // An index out of range gives a default ScreenInfo instead of reading past the list.
  if (i < 0 || i >= static_cast<int>(screens.size())) return ScreenInfo{};
  return screens[i];
}

}  // namespace gui
