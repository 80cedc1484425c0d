#include "gui/resources.h"

#include <dirent.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "gui/application.h"

namespace gui {

namespace {

// The file of the resource folder named "<id>.<ext>" with one of `exts` (the first by name), or
// "". Sounds and pictures share ids, so the extension tells them apart.
std::string ResourcePath(int id, std::initializer_list<const char*> exts) {
  auto* app = Application::Current();
  if (!app || app->ResourceFolder().empty()) return "";
  std::string prefix = std::to_string(id) + ".";
  std::string best;
  if (DIR* d = ::opendir(app->ResourceFolder().c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string name = e->d_name;
      if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
      std::string ext = name.substr(prefix.size());
      bool known = false;
      for (const char* e : exts) known = known || ext == e;
      if (known && (best.empty() || name < best)) best = name;
    }
    ::closedir(d);
  }
  return best.empty() ? "" : app->ResourceFolder() + "/" + best;
}

}  // namespace

std::shared_ptr<Sound> LoadSoundResource(int id) {
  std::string path = ResourcePath(id, {"wav", "aiff", "aif", "ogg", "flac", "mp3"});
  if (path.empty() || ::access(path.c_str(), R_OK) != 0) return nullptr;
  return std::make_shared<Sound>(path);
}

std::shared_ptr<Picture> LoadPictureResource(int id) {
  std::string path = ResourcePath(id, {"png", "gif", "bmp", "ppm", "pgm", "jpg", "jpeg"});
  if (path.empty()) return nullptr;
  return Picture::FromFile(path);
}

}  // namespace gui
