// The notes document: saving it, and the notes field, Speak Text button and triangle.
#include "gui/dialogs.h"
#include "keyboard/Finestra1.h"
#include "keyboard/services.h"
#include "platform/text.h"

namespace keyboard {

// A document is replaced only by a complete new one (the class library writes a temporary file and
// renames it into place); a save that fails says so and changes nothing: no title, no document,
// and the text still counts as changed.
void Finestra1::RegistraFile() {
  std::optional<gui::FolderItem> file = Documento;
  const bool chosen_now = !file;
  if (chosen_now) {
    file = gui::GetSaveFolderItem("text", "Doc QBKeyboard");
    if (!file) {
      Documento.reset();
      return;
    }
  }
  if (!file->SaveStyledEditField(*CampoTesto)) {
    gui::MsgBox("Can't save the notes as \"" + file->Name() + "\".");
    return;
  }
  if (chosen_now) {
    Documento = file;
    SetTitle(file->Name());
  }
  TestoCambiato = false;
}

// With the keyboard in front, its keys type into the field; the field takes the click as usual.
bool Finestra1::CampoTesto_MouseDown(gui::EditField&, int, int) {
  PortaInPrimoPiano();
  return false;
}

void Finestra1::CampoTesto_TextChange(gui::EditField&) {
  TestoCambiato = true;
}

// Reads the notes as words and numbers (typed keys are spelled); a failure is one beep.
void Finestra1::tastoLeggi_Action(gui::BevelButton&) {
  sp = &Services().speech;
  vo = sp->default_voice();
  sc.reset();
  if (vo) sc = sp->new_channel(*vo);
  if (!sc) {
    gui::Beep();
    return;
  }
  sc->set_speak_numbers_literal(false);
  sc->set_speak_characters_literal(false);
  const std::string text =
      CampoTesto->SelLength() != 0 ? CampoTesto->SelText() : CampoTesto->Text();
  if (!sc->speak(text)) gui::Beep();
}

void Finestra1::FrecciaAppunti_Action(gui::DisclosureTriangle& sender) {
  Suona();
  if (sender.Value()) {
    SetHeight(AltezzaFinAppunti == 0 ? 200 : AltezzaFinAppunti);
    return;
  }
  AltezzaFinAppunti = Height();
  CancAppunti();
  const double rows = platform::isOn(ToolbarAttiva) ? 7 : 6;
  SetHeight(platform::to_integer(rows * Ltasto + 16));
}

}  // namespace keyboard
