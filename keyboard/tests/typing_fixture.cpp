/*
 * Routes the keyboard's key posts, clicks, re-captionings and speech into one string log, so a
 * test can check their order as well as their content. The fixture's constructor installs the
 * journal as several services at once, then starts the window and sets known key codes and
 * settings. Tests press controls through the simulated pointer, and the results arrive in the log.
 * Speech is also passed on to the inner fake, whose answer is recorded.
 */
#include "keyboard/tests/typing_fixture.h"

#include <utility>

#include "keyboard/services.h"
#include "keyboard/typing/typing.h"
#include "platform/text.h"

namespace keyboard::tests {
namespace {

// Holds the log by reference, so a channel must not outlive the Journal that created it.
class JournalChannel : public platform::SpeechChannel {
 public:
  JournalChannel(std::unique_ptr<platform::SpeechChannel> inner, std::vector<std::string>& log)
      : inner_(std::move(inner)), log_(log) {}
  void set_speak_numbers_literal(bool on) override { inner_->set_speak_numbers_literal(on); }
  void set_speak_characters_literal(bool on) override { inner_->set_speak_characters_literal(on); }
  bool speak(std::string_view text) override {
    // The inner channel speaks first because its result picks the suffix: "a" is logged as "say a"
    // on success and "say a failed" otherwise.
    bool ok = inner_->speak(text);
    log_.push_back("say " + std::string(text) + (ok ? "" : " failed"));
    return ok;
  }

 private:
  std::unique_ptr<platform::SpeechChannel> inner_;
  std::vector<std::string>& log_;
};

// The key code table's entries for the keys these tests press.
// clang-format off
const std::pair<int, const char*> kKeyCodes[] = {
    {26, "00"}, {27, "01"}, {2, "12"}, {7, "16"}, {8, "1a"}, {40, "07"}, {41, "08"}, {42, "09"},
};
// clang-format on

}  // namespace

void Journal::post_key(int32_t code, bool down) {
  log.push_back((down ? "down " : "up ") + platform::key_code_hex(code));
}
void Journal::press_key(int32_t code) {
  log.push_back("press " + platform::key_code_hex(code));
}
void Journal::post_mouse_button(bool down) {
  log.push_back(down ? "mouse down" : "mouse up");
}
bool Journal::Play(const std::string&, int volume) {
  log.push_back("click " + std::to_string(volume));
  return true;
}
std::unique_ptr<platform::SpeechChannel> Journal::new_channel(const platform::Voice& voice) {
  auto inner = inner_.new_channel(voice);
  // With no inner channel the caller gets null too, and nothing is logged.
  if (!inner) return nullptr;
  return std::make_unique<JournalChannel>(std::move(inner), log);
}
void Journal::Recaptioned() {
  // The mask is read at the moment of the call, so a later change doesn't alter the entry.
  log.push_back("captions " + std::to_string(w_.KeycodeTastiModificatori));
}

TypingTest::TypingTest() : journal(fakes.speech, w()) {
  // The journal fills two slots, key poster and speech. Anything logged during Start or Show stays
  // in the log until clear() is called.
  SetServices({journal, fakes.keyboard_layout, journal, fakes.sound, fakes.transparency,
               fakes.front_process});
  application().SetSoundOutput(&journal);
  typing::WatchRecaptions([this] { journal.Recaptioned(); });
  Start();
  w().Show();
  for (auto [index, code] : kKeyCodes) Key(index).keycode = code;
  // clang-format off
  for (auto [b, code] : {std::pair{w().TastoLock, "39"}, {w().TastoShift1, "38"}, {w().TastoShift2, "38"},
                         {w().TastoContr1, "3b"}, {w().TastoContr2, "3b"}, {w().TastoOpt1, "3a"},
                         {w().TastoOpt2, "3a"}, {w().TastoCom1, "37"}, {w().TastoCom2, "37"},
                         {w().TastoTab, "30"}, {w().TastoDel, "33"}, {w().TastoRet, "24"},
                         {w().TastoSpazio, "31"}, {w().TastoEnt, "4c"}, {w().TastoSU, "7e"},
                         {w().TastoGIU, "7d"}, {w().TastoDESTRA, "7c"}, {w().TastoSINISTRA, "7b"}})
    b->keycode = code;
  // clang-format on
  w().SuonoTasto = "acceso";
  w().volumeclick = 50;
  w().Parla = "spento";
  w().EvidenziaTasto = "spento";
  w().AutoClick = "spento";
}

// The journal is destroyed before the base class part, so every hook pointing at it has to be
// replaced here.
TypingTest::~TypingTest() {
  // The window may still post (its latches) as it goes: back to fakes that outlive this fixture.
  SetServices(fakes.services());
  application().SetSoundOutput(&ui);
  typing::WatchRecaptions({});
}

keyboard::Tasto& TypingTest::Key(int index) {
  keyboard::Tasto* key = w().Tasto(index);
  // A reference can't express absence, so a bad index ends the whole test program.
  if (!key) std::abort();
  return *key;
}

// Time advances between press and release, so timers due within `ms` run while the button is down.
// A hidden control records a failure, but the gesture still goes on.
void TypingTest::Hold(gui::RectControl& control, int ms) {
  // A key the look leaves off the screen takes no press: the hold would type nothing.
  EXPECT_TRUE(control.Visible()) << control.Name();
  ui.Hover(control);
  ui.Press();
  ui.Advance(ms);
  ui.Release();
}

}  // namespace keyboard::tests
