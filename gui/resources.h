#pragma once
#include <memory>

#include "gui/picture.h"
#include "gui/sound.h"

namespace gui {

// The application's resources by id: the file "<id>.<ext>" in the resource folder (the
// application's SetResourceFolder), sounds as .wav/.aiff/.ogg/.flac/.mp3 and pictures as
// .png/.gif/.bmp/.ppm/.pgm/.jpg (a sound and a picture may share an id). Null when there is none
// or it cannot be read.
std::shared_ptr<Sound> LoadSoundResource(int id);
std::shared_ptr<Picture> LoadPictureResource(int id);

}  // namespace gui
