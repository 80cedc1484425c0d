#pragma once
#include <memory>

#include "gui/picture.h"
#include "gui/sound.h"

// The sound and pictures the keyboard takes from its resources, each loaded on first use and
// kept for the rest of the run. A resource that cannot be loaded gives nothing (no object) and is
// looked for again at the next call; nothing else happens because of it.
namespace keyboard {

// Resource ids.
inline constexpr int kClickSound = 168;
inline constexpr int kPictureUp = 168;
inline constexpr int kPictureDown = 169;
inline constexpr int kPictureLeft = 170;
inline constexpr int kPictureRight = 171;
inline constexpr int kPictureMini = 173;
inline constexpr int kPictureProduct = 178;

std::shared_ptr<gui::Sound> Click1();
std::shared_ptr<gui::Picture> IconaSU();
std::shared_ptr<gui::Picture> IconaGIU();
std::shared_ptr<gui::Picture> IconaSINISTRA();
std::shared_ptr<gui::Picture> IconaDESTRA();
std::shared_ptr<gui::Picture> IconaMINI();
std::shared_ptr<gui::Picture> QBIcon1();

// The picture accessor of a picture id above (none for another id).
std::shared_ptr<gui::Picture> PictureById(int id);

// Empties every slot: for tests that start a program again with other resources.
void ForgetResources();

}  // namespace keyboard
