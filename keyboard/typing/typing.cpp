// Typing: posting keys to the front application with the click and spoken feedback.
#include "keyboard/Finestra1.h"

namespace keyboard {

void Finestra1::Suona() {}
void Finestra1::Scrivi(int32_t) {}
void Finestra1::ScriviTastiSpeciali(const std::string&) {}
void Finestra1::ScriviTastiModificatori(const std::string&) {}
void Finestra1::PronunciaUSA(const std::string&) {}
void Finestra1::AttivaMenuContestuale() {}
void Finestra1::PortaInPrimoPiano() {}
void Finestra1::IncollaLabel(const std::string&) {}

}  // namespace keyboard
