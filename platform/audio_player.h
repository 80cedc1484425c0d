#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Plays 16-bit sample streams on an ALSA device from a thread of its own, one stream at a time.
// Used by the key click and by speech; ALSA's headers stay in the .cpp.
namespace platform {

class AudioPlayer {
 public:
  // Where a stream's producer writes its samples (interleaved). write() answers false once the
  // stream has been stopped: the producer should then return.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual bool write(const int16_t* samples, size_t frames) = 0;
  };
  using Producer = std::function<void(Sink&)>;

  // `device` is an ALSA device name ("default", "null", "file:FILE=/tmp/out.raw,FORMAT=raw").
  explicit AudioPlayer(std::string device);
  ~AudioPlayer();  // stops the stream and ends the thread
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  // Opens `device` for playing and closes it again: whether there is a sound device. The first
  // open of the process reads ALSA's configuration and loads its plugins (a sound server's
  // client), so this is also how that is done ahead of the first sound.
  static bool device_answers(const std::string& device);

  // Stops the stream in progress, opens the device for `rate` Hz and `channels`, and runs
  // `producer` on the player's thread. False, with nothing started, when the device cannot be
  // opened (no sound device).
  bool play(unsigned rate, unsigned channels, Producer producer);
  // Stops the stream in progress: when it returns, nothing more of it reaches the device.
  void stop();
  // Waits until the stream in progress has been played out (for tests and for callers that must).
  void wait();

 private:
  struct Pcm;
  struct Stream;
  void run();

  std::string device_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<Stream> next_;  // handed to the thread, not yet taken
  Stream* current_ = nullptr;     // the stream the thread is playing
  std::atomic<bool> stop_current_{false};
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace platform
