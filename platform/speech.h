#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Speaking text aloud.
namespace platform {

struct Voice {
  std::string name;
};

// One channel of speech. Releasing it (destroying it) stops whatever it is still speaking.
class SpeechChannel {
 public:
  virtual ~SpeechChannel() = default;
  // Speak digits, and characters, one by one rather than as numbers and words.
  virtual void set_speak_numbers_literal(bool on) = 0;
  virtual void set_speak_characters_literal(bool on) = 0;
  // Starts speaking and returns at once; false when speaking did not start.
  virtual bool speak(std::string_view text) = 0;
};

class Speech {
 public:
  virtual ~Speech() = default;
  // The system's default voice; none when no voice can be had.
  virtual std::optional<Voice> default_voice() = 0;
  // A new channel speaking with `voice`; null when none can be had.
  virtual std::unique_ptr<SpeechChannel> new_channel(const Voice& voice) = 0;

  // Speech whose speak() may answer true before it knows it can speak reports a text it then
  // could not speak, later, as a late failure: late_failures() is a descriptor that becomes
  // readable when one has happened (-1 for speech that always answers at once), and
  // take_late_failure() answers whether one has happened since it was last asked.
  virtual int late_failures() const { return -1; }
  virtual bool take_late_failure() { return false; }
};

}  // namespace platform
