/*
 * Logs requests for a voice, a channel or speech instead of carrying them out. The fake and its
 * channels share one State, so a channel can log its release after the fake is gone. The switches
 * are read at each call, so a test can flip them while a channel is in use.
 */
#include "platform/speech_fake.h"

namespace platform {
namespace {

class FakeChannel : public SpeechChannel {
 public:
  FakeChannel(std::shared_ptr<FakeSpeech::State> state, int id)
      : state_(std::move(state)), name_("channel " + std::to_string(id)), id_(id) {}
  ~FakeChannel() override {
    state_->events.push_back(name_ + " released");
    // Only the channel that spoke last clears the text: when 1 and then 2 have spoken, releasing 1
    // leaves the text of 2.
    if (state_->speaking_channel == id_) {
      state_->speaking_channel = 0;
      state_->speaking_text.clear();
    }
  }
  void set_speak_numbers_literal(bool on) override {
    state_->events.push_back(name_ + " numbers literal " + (on ? "on" : "off"));
  }
  void set_speak_characters_literal(bool on) override {
    state_->events.push_back(name_ + " characters literal " + (on ? "on" : "off"));
  }
  bool speak(std::string_view text) override {
    // A failed speak is logged but leaves the speaking channel and its text as they were.
    if (state_->speak_fails) {
      state_->events.push_back(name_ + " speak " + std::string(text) + " failed");
      return false;
    }
    state_->events.push_back(name_ + " speak " + std::string(text));
    state_->speaking_channel = id_;
    state_->speaking_text = text;
    return true;
  }

 private:
  std::shared_ptr<FakeSpeech::State> state_;
  std::string name_;
  int id_;
};

}  // namespace

FakeSpeech::FakeSpeech() : state_(std::make_shared<State>()) {}

std::optional<Voice> FakeSpeech::default_voice() {
  state_->events.push_back(state_->no_voice ? "default voice none" : "default voice");
  if (state_->no_voice) return std::nullopt;
  return Voice{"fake"};
}

std::unique_ptr<SpeechChannel> FakeSpeech::new_channel(const Voice&) {
  if (state_->no_channel) {
    state_->events.push_back("new channel none");
    return nullptr;
  }
  // Incremented first, so ids start at 1 and 0 can mean that no channel speaks; a refused channel
  // uses up no number.
  const int id = ++state_->channels;
  state_->events.push_back("new channel " + std::to_string(id));
  return std::make_unique<FakeChannel>(state_, id);
}

std::string FakeSpeech::speaking() const {
  return state_->speaking_text;
}

}  // namespace platform
