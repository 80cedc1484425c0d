// Typing: posting keys to the front application with the click and spoken feedback.
#include "keyboard/typing/typing.h"

#include <unistd.h>

#include "gui/dialogs.h"
#include "gui/utf8.h"
#include "keyboard/construction/resources.h"
#include "keyboard/services.h"
#include "platform/text.h"

namespace keyboard {

namespace typing {
namespace {

std::function<void()>& RecaptionWatcher() {
  static std::function<void()> watcher;
  return watcher;
}

// True while the "Can't speak" box is up. The repeat and dwell timers keep typing behind a modal
// box, and each failed word would otherwise open one more box over it.
bool& SpeechBoxShown() {
  static bool shown = false;
  return shown;
}

// Latches or releases `m` with the posting object `p`, whose code is already set, and shows the
// new state on `shown_by`. Posting, click, state, captions: the order every toggle keeps.
void Toggle(KeyboardWindow& w, const Modifier& m, platform::KeyPosting& p,
            std::initializer_list<bottone*> shown_by) {
  const bool latch = !(w.*m.latch);
  p.PressRaw(latch);
  w.Suona();
  w.*m.latch = latch;
  w.KeycodeTastiModificatori += latch ? m.bit : -m.bit;
  for (bottone* b : shown_by) {
    if (b) b->SetValue(latch);
  }
  if (m.recaptions) Recaption(w);
}

// The last character of a caption (a whole UTF-8 sequence).
std::string LastCharacter(const std::string& text) {
  std::u32string chars = gui::DecodeUtf8(text);
  return chars.empty() ? std::string() : gui::EncodeUtf8(chars.substr(chars.size() - 1));
}

}  // namespace

int32_t CodeOf(const bottone* button) {
  return button ? platform::hex_key_code(button->keycode) : 0;
}

void Recaption(KeyboardWindow& w) {
  w.LayoutTastiera();
  if (auto& watcher = RecaptionWatcher()) watcher();
}

void WatchRecaptions(std::function<void()> watcher) {
  RecaptionWatcher() = std::move(watcher);
}

void ShowSpeechFailure() {
  if (SpeechBoxShown()) return;
  SpeechBoxShown() = true;
  gui::MsgBox("Can't speak :-(");
  SpeechBoxShown() = false;
}

void Highlight(KeyboardWindow& w, gui::BevelButton& button, bool over) {
  if (platform::isOn(w.EvidenziaTasto)) button.SetValue(over);
}

void ToggleFromButton(KeyboardWindow& w, const Modifier& m, bottone& clicked) {
  bottone* left = w.*m.left;
  bottone* twin = &clicked == left ? (m.right ? w.*m.right : nullptr) : left;
  w.t.emplace(Services().key_poster);
  w.t->Keycode = CodeOf(left);
  Toggle(w, m, *w.t, {twin});
}

}  // namespace typing

using namespace typing;

void Finestra1::Suona() {
  if (!platform::isOn(SuonoTasto)) return;
  // Without its sound the key click is simply not heard.
  auto click = Click1();
  if (!click) return;
  click->SetVolume(volumeclick);
  click->Play();
}

void Finestra1::Scrivi(int32_t indice) {
  keyboard::Tasto* key = Tasto(indice);
  if (!key) return;
  platform::KeyPosting p(Services().key_poster);
  p.Keycode = CodeOf(key);
  p.Press();
  Suona();
  if (platform::isOn(Parla)) {
    if (!key->Caption().empty() && key->Caption()[0] == '&')
      key->SetCaption(LastCharacter(key->Caption()));
    PronunciaUSA(key->Caption());
  }
  // Every latch but Caps Lock applies to this one key.
  for (const Modifier& m : kModifiers) {
    if (&m == &kCapsLock || !(this->*m.latch)) continue;
    for (bottone* b : {this->*m.left, this->*m.right}) {
      if (b) b->SetValue(false);
    }
    this->*m.latch = false;
    KeycodeTastiModificatori -= m.bit;
    p.Keycode = CodeOf(this->*m.left);
    p.PressRaw(false);
    if (m.recaptions) Recaption(*this);
  }
}

void Finestra1::ScriviTastiSpeciali(const std::string& keycode) {
  t.emplace(Services().key_poster);
  t->Keycode = platform::hex_key_code(keycode);
  t->Press();
  Suona();
}

void Finestra1::ScriviTastiModificatori(const std::string& keycode) {
  t.emplace(Services().key_poster);
  for (const Modifier& m : kModifiers) {
    if (!platform::same_text(keycode, m.dwell_code)) continue;
    // Shift posts the code it was given; the others their left button's.
    t->Keycode = &m == &kShift ? platform::hex_key_code(keycode) : CodeOf(this->*m.left);
    // No click flipped either button, so both show the new state.
    Toggle(*this, m, *t, {this->*m.left, m.right ? this->*m.right : nullptr});
    return;
  }
}

void Finestra1::PronunciaUSA(const std::string& testo) {
  sp = &Services().speech;
  vo = sp->default_voice();
  // The channel replaced is released, which cuts short what it was still saying.
  sc.reset();
  if (vo) sc = sp->new_channel(*vo);
  bool started = false;
  if (sc) {
    sc->set_speak_numbers_literal(true);
    sc->set_speak_characters_literal(true);
    started = sc->speak(testo);
  }
  // No voice or no channel is speaking that did not start.
  if (!started) ShowSpeechFailure();
}

void Finestra1::AttivaMenuContestuale() {
  t.emplace(Services().key_poster);
  t->MouseClick(false);
  t->Keycode = CodeOf(TastoContr1);
  t->PressRaw(true);
  t->MouseClick(true);
  t->MouseClick(false);
  t->Keycode = CodeOf(TastoContr1);
  t->PressRaw(false);
}

void Finestra1::PortaInPrimoPiano() {
  Services().front_process.bring_to_front(static_cast<int>(::getpid()));
}

void Finestra1::IncollaLabel(const std::string& testo) {
  gui::Clipboard::SetText(testo);
  t.emplace(Services().key_poster);
  t->Keycode = platform::kMacCommand;
  t->PressRaw(true);
  t->Keycode = 9;  // V
  t->Press();
  t->Keycode = platform::kMacCommand;
  t->PressRaw(false);
}

void Finestra1::ReleaseLatches() {
  if (!HasServices()) return;
  platform::KeyPosting p(Services().key_poster);
  for (const Modifier& m : kModifiers) {
    if (!(this->*m.latch)) continue;
    p.Keycode = CodeOf(this->*m.left);
    p.PressRaw(false);
    this->*m.latch = false;
    KeycodeTastiModificatori -= m.bit;
    for (bottone* b : {this->*m.left, m.right ? this->*m.right : nullptr}) {
      if (b) b->SetValue(false);
    }
  }
}

Finestra1::LatchRelease::~LatchRelease() {
  window->ReleaseLatches();
}

}  // namespace keyboard
