#include "platform/audio_player.h"

#include <alsa/asoundlib.h>
#include <chrono>

namespace platform {
namespace {

// ALSA reports on stderr by default (a machine with no sound card would print at every click);
// failures reach callers as results instead.
void quiet(const char*, int, const char*, int, const char*, ...) {}

std::once_flag quiet_once;

void keep_alsa_quiet() {
  std::call_once(quiet_once, [] { snd_lib_error_set_handler(quiet); });
}

}  // namespace

struct AudioPlayer::Pcm {
  snd_pcm_t* handle = nullptr;
  unsigned channels = 1;
  ~Pcm() {
    if (handle) snd_pcm_close(handle);
  }
};

struct AudioPlayer::Stream {
  Pcm pcm;
  Producer producer;
};

namespace {

class PcmSink : public AudioPlayer::Sink {
 public:
  PcmSink(snd_pcm_t* pcm, unsigned channels, const std::atomic<bool>& stop)
      : pcm_(pcm), channels_(channels), stop_(stop) {}

  bool write(const int16_t* samples, size_t frames) override {
    while (frames > 0) {
      if (stop_.load()) return false;
      // Short waits so a stop is seen within a few milliseconds even while the device is full.
      const int ready = snd_pcm_wait(pcm_, 10);
      if (ready < 0 && snd_pcm_recover(pcm_, ready, 1) < 0) return false;
      if (ready <= 0) continue;
      snd_pcm_sframes_t n = snd_pcm_writei(pcm_, samples, frames);
      if (n == -EAGAIN) continue;
      if (n < 0) {
        if (snd_pcm_recover(pcm_, int(n), 1) < 0) return false;
        continue;
      }
      samples += size_t(n) * channels_;
      frames -= size_t(n);
    }
    return !stop_.load();
  }

 private:
  snd_pcm_t* pcm_;
  unsigned channels_;
  const std::atomic<bool>& stop_;
};

}  // namespace

AudioPlayer::AudioPlayer(std::string device) : device_(std::move(device)) {
  keep_alsa_quiet();
  thread_ = std::thread([this] { run(); });
}

bool AudioPlayer::device_answers(const std::string& device) {
  keep_alsa_quiet();
  snd_pcm_t* pcm = nullptr;
  if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return false;
  snd_pcm_close(pcm);
  return true;
}

AudioPlayer::~AudioPlayer() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    stop_current_ = true;
    next_.reset();
  }
  changed_.notify_all();
  thread_.join();
}

bool AudioPlayer::play(unsigned rate, unsigned channels, Producer producer) {
  // The old stream goes first: a device without mixing cannot be opened twice.
  stop();
  auto stream = std::make_unique<Stream>();
  stream->producer = std::move(producer);
  stream->pcm.channels = channels;
  if (snd_pcm_open(&stream->pcm.handle, device_.c_str(), SND_PCM_STREAM_PLAYBACK,
                   SND_PCM_NONBLOCK) < 0) {
    stream->pcm.handle = nullptr;
    return false;
  }
  // 100 ms of latency: short enough for a key click to follow the key.
  if (snd_pcm_set_params(stream->pcm.handle, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                         channels, rate, 1, 100000) < 0)
    return false;
  {
    std::lock_guard lock(mutex_);
    next_ = std::move(stream);
  }
  changed_.notify_all();
  return true;
}

void AudioPlayer::stop() {
  std::unique_lock lock(mutex_);
  next_.reset();
  if (!current_) return;
  stop_current_ = true;
  changed_.wait(lock, [this] { return current_ == nullptr; });
}

void AudioPlayer::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return current_ == nullptr && next_ == nullptr; });
}

void AudioPlayer::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return quit_ || next_ != nullptr; });
    if (quit_) return;
    std::unique_ptr<Stream> stream = std::move(next_);
    current_ = stream.get();
    stop_current_ = false;
    lock.unlock();

    PcmSink sink(stream->pcm.handle, stream->pcm.channels, stop_current_);
    stream->producer(sink);
    if (!stop_current_.load()) {
      // Let the last samples play out, answering a stop within a few milliseconds.
      snd_pcm_t* pcm = stream->pcm.handle;
      if (snd_pcm_drain(pcm) == -EAGAIN) {
        while (!stop_current_.load() && snd_pcm_state(pcm) == SND_PCM_STATE_DRAINING)
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    snd_pcm_drop(stream->pcm.handle);
    stream.reset();

    lock.lock();
    current_ = nullptr;
    changed_.notify_all();
  }
}

}  // namespace platform
