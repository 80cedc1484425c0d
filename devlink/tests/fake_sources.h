#pragma once
// Power and display sources that tests trigger by hand; they record what the library asked.
#include <map>
#include <mutex>
#include <vector>

#include "devlink/event_sources.h"

namespace devlink_test {

// Each subscribe makes one source, numbered in the order they are made; messages go to the source
// of the latest subscription that has registered and not yet let go, so a source an earlier
// subscription still holds never takes them.
class FakePowerSource : public devlink::PowerSource {
 public:
  static std::unique_ptr<devlink::PowerSource> make() {
    return std::make_unique<FakePowerSource>();
  }
  static inline bool failToStart = false;

  FakePowerSource() {
    std::lock_guard lock(mutex());
    number_ = ++made();
  }
  ~FakePowerSource() override {
    std::lock_guard lock(mutex());
    registered().erase(number_);
  }
  bool start(Handler handler) override {
    if (failToStart) return false;
    std::lock_guard lock(mutex());
    handler_ = std::move(handler);
    registered()[number_] = this;
    ++starts();
    return true;
  }
  void allowPowerChange(long argument) override {
    std::lock_guard lock(mutex());
    allowed().push_back(argument);
  }
  bool stop() override {
    std::lock_guard lock(mutex());
    registered().erase(number_);
    return true;
  }
  // Delivers a message as the power management would, from the test's thread.
  static bool trigger(uint32_t messageType, long argument) {
    Handler handler;
    {
      std::lock_guard lock(mutex());
      if (registered().empty()) return false;
      handler = registered().rbegin()->second->handler_;
    }
    handler(messageType, argument);
    return true;
  }
  static std::vector<long> allowedArguments() {
    std::lock_guard lock(mutex());
    return allowed();
  }
  static int startCount() {
    std::lock_guard lock(mutex());
    return starts();
  }
  // The number of the source the latest subscribe made (0 before any).
  static int lastMade() {
    std::lock_guard lock(mutex());
    return made();
  }
  // The number of the source messages go to now (0 when none is registered).
  static int receiving() {
    std::lock_guard lock(mutex());
    return registered().empty() ? 0 : registered().rbegin()->first;
  }
  static void reset() {
    std::lock_guard lock(mutex());
    allowed().clear();
    starts() = 0;
    failToStart = false;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::map<int, FakePowerSource*>& registered() {
    static std::map<int, FakePowerSource*> r;
    return r;
  }
  static std::vector<long>& allowed() {
    static std::vector<long> a;
    return a;
  }
  static int& starts() {
    static int n = 0;
    return n;
  }
  static int& made() {
    static int n = 0;
    return n;
  }
  int number_ = 0;
  Handler handler_;
};

class FakeDisplaySource : public devlink::DisplaySource {
 public:
  static std::unique_ptr<devlink::DisplaySource> make() {
    return std::make_unique<FakeDisplaySource>();
  }
  ~FakeDisplaySource() override { stop(); }
  bool start(Handler handler) override {
    std::lock_guard lock(mutex());
    handler_ = std::move(handler);
    instance() = this;
    return true;
  }
  void stop() override {
    std::lock_guard lock(mutex());
    if (instance() == this) instance() = nullptr;
  }
  static bool trigger(uint32_t display, uint32_t flags) {
    Handler handler;
    {
      std::lock_guard lock(mutex());
      if (!instance()) return false;
      handler = instance()->handler_;
    }
    handler(display, flags);
    return true;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static FakeDisplaySource*& instance() {
    static FakeDisplaySource* p = nullptr;
    return p;
  }
  Handler handler_;
};

}  // namespace devlink_test
