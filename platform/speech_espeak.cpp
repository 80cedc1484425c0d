#include "platform/speech_espeak.h"

#include <espeak-ng/speak_lib.h>
#include <mutex>

#include "platform/audio_player.h"

namespace platform {
namespace {

// espeak-ng is one engine per process: every call into it holds this lock. Synthesis runs on
// the channels' threads, so the caller's thread never waits for it.
std::mutex engine_mutex;

class Engine {
 public:
  Engine() {
    std::lock_guard lock(engine_mutex);
    rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate_ > 0) espeak_SetSynthCallback(&Engine::on_samples);
  }

  unsigned rate() const { return unsigned(rate_); }
  // Loads the voice (its language's dictionary: most of the set-up's time); false when the engine
  // did not start or has no such voice.
  bool load_voice(const std::string& voice) {
    std::lock_guard lock(engine_mutex);
    return rate_ > 0 && espeak_SetVoiceByName(voice.c_str()) == EE_OK;
  }

  // Synthesizes `text` into `sink` until done or until the sink is stopped.
  void synthesize(const std::string& voice, const std::string& text, bool ssml,
                  AudioPlayer::Sink& sink) {
    std::lock_guard lock(engine_mutex);
    if (espeak_SetVoiceByName(voice.c_str()) != EE_OK) return;
    const unsigned flags = espeakCHARS_UTF8 | (ssml ? espeakSSML : 0);
    espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, &sink);
  }

 private:
  // Called by espeak-ng with each block of samples; answering 1 abandons the synthesis.
  static int on_samples(short* samples, int count, espeak_EVENT* events) {
    auto* sink = events ? static_cast<AudioPlayer::Sink*>(events->user_data) : nullptr;
    if (!sink) return 0;
    if (samples && count > 0 && !sink->write(samples, size_t(count))) return 1;
    return 0;
  }

  int rate_ = 0;
};

// The one engine of the process, started at first use and kept to the end: espeak-ng 1.51's
// espeak_Terminate waits forever on its event thread, and the engine cannot start twice anyway.
std::shared_ptr<Engine> shared_engine() {
  static const auto* engine = new std::shared_ptr<Engine>(std::make_shared<Engine>());
  return *engine;
}

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
    }
  }
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

class EspeakChannel : public SpeechChannel {
 public:
  EspeakChannel(std::shared_ptr<Engine> engine, std::string voice, const std::string& device)
      : engine_(std::move(engine)), voice_(std::move(voice)), player_(device) {}

  void set_speak_numbers_literal(bool on) override { numbers_literal_ = on; }
  void set_speak_characters_literal(bool on) override { characters_literal_ = on; }

  void wait() { player_.wait(); }

  bool speak(std::string_view text) override {
    bool ssml = false;
    std::string input = markup(text, ssml);
    return player_.play(
        engine_->rate(), 1,
        [engine = engine_, voice = voice_, input = std::move(input),
         ssml](AudioPlayer::Sink& sink) { engine->synthesize(voice, input, ssml, sink); });
  }

 private:
  // Runs of digits and of other characters, each spelled out one by one where its flag asks.
  std::string markup(std::string_view text, bool& ssml) const {
    bool any_literal = false;
    for (char c : text) any_literal |= is_digit(c) ? numbers_literal_ : characters_literal_;
    if (!any_literal) return std::string(text);
    ssml = true;
    std::string out = "<speak>";
    size_t i = 0;
    while (i < text.size()) {
      const bool digits = is_digit(text[i]);
      size_t j = i;
      while (j < text.size() && is_digit(text[j]) == digits) ++j;
      const bool literal = digits ? numbers_literal_ : characters_literal_;
      if (literal) out += "<say-as interpret-as=\"characters\">";
      append_escaped(out, text.substr(i, j - i));
      if (literal) out += "</say-as>";
      i = j;
    }
    return out + "</speak>";
  }

  std::shared_ptr<Engine> engine_;
  std::string voice_;
  bool numbers_literal_ = false;
  bool characters_literal_ = false;
  AudioPlayer player_;  // last: destroyed first, stopping the speech before anything else goes
};

class EspeakSpeech : public Speech {
 public:
  EspeakSpeech(std::string device, std::string voice)
      : engine_(shared_engine()), device_(std::move(device)), voice_(std::move(voice)) {
    has_voice_ = engine_->load_voice(voice_);
  }

  std::optional<Voice> default_voice() override {
    if (!has_voice_) return std::nullopt;
    return Voice{voice_};
  }

  std::unique_ptr<SpeechChannel> new_channel(const Voice& voice) override {
    if (!has_voice_ || voice.name.empty()) return nullptr;
    return std::make_unique<EspeakChannel>(engine_, voice.name, device_);
  }

 private:
  std::shared_ptr<Engine> engine_;
  std::string device_;
  std::string voice_;
  bool has_voice_ = false;
};

}  // namespace

std::unique_ptr<Speech> make_espeak_speech(const std::string& device, const std::string& voice) {
  return std::make_unique<EspeakSpeech>(device, voice);
}

void wait_until_spoken(SpeechChannel& channel) {
  if (auto* espeak = dynamic_cast<EspeakChannel*>(&channel)) espeak->wait();
}

}  // namespace platform
