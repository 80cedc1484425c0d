#pragma once
// Records what the library wrote and how long it asked to wait, in place of the console, the
// system log and real sleeping.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "devlink/console.h"
#include "devlink/sleeper.h"

namespace devlink_test {

class RecordingLog : public devlink::LogSink {
 public:
  RecordingLog() { previous_ = devlink::setLogSink(this); }
  ~RecordingLog() override { devlink::setLogSink(previous_); }

  void write(devlink::LogChannel channel, std::string_view text) override {
    std::unique_lock lock(mutex_);
    (channel == devlink::LogChannel::Console ? console_ : system_).emplace_back(text);
    if (channel == devlink::LogChannel::Console && !holdAt_.empty() && text == holdAt_ + "\n") {
      holding_ = true;
      released_.wait(lock, [this] { return !holding_; });
    }
  }
  // The thread that next writes the console line `line` waits there, once it is recorded, until
  // release(); others write meanwhile.
  void holdAt(std::string line) {
    std::lock_guard lock(mutex_);
    holdAt_ = std::move(line);
  }
  bool holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
  }
  void release() {
    {
      std::lock_guard lock(mutex_);
      holdAt_.clear();
      holding_ = false;
    }
    released_.notify_all();
  }
  // Console writes exactly as written (a line carries its "\n").
  std::vector<std::string> console() const {
    std::lock_guard lock(mutex_);
    return console_;
  }
  std::vector<std::string> systemLog() const {
    std::lock_guard lock(mutex_);
    return system_;
  }
  bool hasLine(const std::string& line) const { return count(line) > 0; }
  int count(const std::string& line) const {
    auto all = console();
    return static_cast<int>(std::count(all.begin(), all.end(), line + "\n"));
  }
  bool hasText(const std::string& text) const {
    auto all = console();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    console_.clear();
    system_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable released_;
  std::string holdAt_;
  bool holding_ = false;
  std::vector<std::string> console_;
  std::vector<std::string> system_;
  devlink::LogSink* previous_ = nullptr;
};

// Waits are recorded, never slept.
class RecordingSleeper {
 public:
  RecordingSleeper() {
    waits().clear();
    previous_ = devlink::setSleeper(&record);
  }
  ~RecordingSleeper() { devlink::setSleeper(previous_); }
  static std::vector<std::chrono::milliseconds> recorded() {
    std::lock_guard lock(mutex());
    return waits();
  }

 private:
  static void record(std::chrono::milliseconds d) {
    std::lock_guard lock(mutex());
    waits().push_back(d);
  }
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<std::chrono::milliseconds>& waits() {
    static std::vector<std::chrono::milliseconds> w;
    return w;
  }
  devlink::SleepFunction previous_ = nullptr;
};

}  // namespace devlink_test
