/*
 * Keeps the click sound and each picture in a function-local static slot, filled on demand.
 * Accessors take their slot by reference, load into it only while it is empty and an application
 * exists, then return a copy of the pointer. ForgetResources empties the slots, so the next access
 * loads again.
 */
#include "keyboard/construction/resources.h"

#include "gui/application.h"
#include "gui/resources.h"

namespace keyboard {
namespace {

std::shared_ptr<gui::Sound>& ClickSlot() {
  static std::shared_ptr<gui::Sound> kept;
  return kept;
}

std::shared_ptr<gui::Picture>& PictureSlot(int id) {
  static std::shared_ptr<gui::Picture> up, down, left, right, mini, product, none;
  switch (id) {
    case kPictureUp:
      return up;
    case kPictureDown:
      return down;
    case kPictureLeft:
      return left;
    case kPictureRight:
      return right;
    case kPictureMini:
      return mini;
    case kPictureProduct:
      return product;
    default:
      // Unlisted ids all share this one slot, so PictureById turns them away before Picture could
      // cache anything here.
      return none;
  }
}

// Without an application there are no resources to reach: nothing is loaded, and a later call
// tries again.
bool ResourcesReachable() {
  return gui::Application::Current() != nullptr;
}

std::shared_ptr<gui::Picture> Picture(int id) {
  // Must stay a reference: a copy would leave the static slot empty and reload at every call.
  auto& slot = PictureSlot(id);
  if (!slot && ResourcesReachable()) slot = gui::LoadPictureResource(id);
  return slot;
}

}  // namespace

std::shared_ptr<gui::Sound> Click1() {
  auto& slot = ClickSlot();
  // Sound 168 and picture 168 (kPictureUp) don't clash, having separate slots and loaders.
  if (!slot && ResourcesReachable()) slot = gui::LoadSoundResource(kClickSound);
  return slot;
}

std::shared_ptr<gui::Picture> IconaSU() {
  return Picture(kPictureUp);
}
std::shared_ptr<gui::Picture> IconaGIU() {
  return Picture(kPictureDown);
}
std::shared_ptr<gui::Picture> IconaSINISTRA() {
  return Picture(kPictureLeft);
}
std::shared_ptr<gui::Picture> IconaDESTRA() {
  return Picture(kPictureRight);
}
std::shared_ptr<gui::Picture> IconaMINI() {
  return Picture(kPictureMini);
}
std::shared_ptr<gui::Picture> QBIcon1() {
  return Picture(kPictureProduct);
}

std::shared_ptr<gui::Picture> PictureById(int id) {
  switch (id) {
    case kPictureUp:
    case kPictureDown:
    case kPictureLeft:
    case kPictureRight:
    case kPictureMini:
    case kPictureProduct:
      return Picture(id);
    default:
      return nullptr;
  }
}

void ForgetResources() {
  ClickSlot().reset();
  // A picture id added to PictureSlot belongs here too, or its old picture survives the reset.
  for (int id :
       {kPictureUp, kPictureDown, kPictureLeft, kPictureRight, kPictureMini, kPictureProduct}) {
    PictureSlot(id).reset();
  }
}

}  // namespace keyboard
