#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/speech.h"

namespace platform {

// Records what was asked, in order, with channels numbered from 1:
//   "default voice", "new channel 1", "channel 1 numbers literal on",
//   "channel 1 characters literal on", "channel 1 speak a", "channel 1 released".
// Channels may outlive the fake. It can be told to have no voice, no channel, or to fail speaking
// (then "channel 1 speak a failed" is recorded).
class FakeSpeech : public Speech {
 public:
  FakeSpeech();

  std::optional<Voice> default_voice() override;
  std::unique_ptr<SpeechChannel> new_channel(const Voice& voice) override;

  void set_no_voice(bool v) { state_->no_voice = v; }
  void set_no_channel(bool v) { state_->no_channel = v; }
  void set_speak_fails(bool v) { state_->speak_fails = v; }

  const std::vector<std::string>& events() const { return state_->events; }
  void clear() { state_->events.clear(); }
  // The text of the last successful speak on a channel not yet released; "" when none speaks.
  std::string speaking() const;

  struct State {
    bool no_voice = false;
    bool no_channel = false;
    bool speak_fails = false;
    int channels = 0;
    std::vector<std::string> events;
    // The channel that spoke last and what it said; cleared when that channel is released.
    int speaking_channel = 0;
    std::string speaking_text;
  };

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform
