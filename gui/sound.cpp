/*
 * Hands a sound's path and volume to the current application's output.
 */
#include "gui/sound.h"

#include "gui/application.h"

namespace gui {

bool Sound::Play() const {
  auto* app = Application::Current();
  if (!app || !app->Sounds()) return false;
  return app->Sounds()->Play(path_, volume_);
}

}  // namespace gui
