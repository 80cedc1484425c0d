// Menu commands on the notes document: open, save, font, size and style.
#include "keyboard/shell/app.h"

namespace keyboard {

bool app::_ArchivioApri_Action() {
  return false;
}
bool app::_ArchivioRegistra_Action() {
  return false;
}
bool app::_ArchivioRegistracome_Action() {
  return false;
}
bool app::_DimensioneAltra_Action() {
  return false;
}
bool app::_StileNormale_Action() {
  return false;
}
bool app::_StileGrassetto_Action() {
  return false;
}
bool app::_StileSottolineato_Action() {
  return false;
}
bool app::_StileCorsivo_Action() {
  return false;
}
bool app::_FontNomeFont_Action(int) {
  return false;
}
bool app::_Dimensionepunti10_Action() {
  return false;
}
bool app::_Dimensionepunti12_Action() {
  return false;
}
bool app::_Dimensionepunti14_Action() {
  return false;
}
bool app::_Dimensionepunti18_Action() {
  return false;
}
bool app::_Dimensionepunti24_Action() {
  return false;
}
bool app::_Dimensionepunti9_Action() {
  return false;
}

}  // namespace keyboard
