/*
 * Each log helper goes through one process-wide sink pointer, which is read and swapped
 * atomically, so a sink can be replaced while other threads are logging. The pointer is never
 * null: the built-in sink takes over when none is installed. The text is complete before the sink
 * sees it.
 */
#include "devlink/console.h"

#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace devlink {
namespace {

class RealSink : public LogSink {
 public:
  void write(LogChannel channel, std::string_view text) override {
    if (channel == LogChannel::SystemLog) {
      syslog(LOG_DEBUG, "%.*s", static_cast<int>(text.size()), text.data());
      return;
    }
    // One write per line, so lines of several threads never interleave.
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
      // A pipe or terminal may take only part of the text, so the loop moves on by what was
      // accepted.
      ssize_t n = ::write(STDOUT_FILENO, p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      p += n;
      left -= static_cast<size_t>(n);
    }
  }
};

RealSink realSink;
std::atomic<LogSink*> currentSink{&realSink};

}  // namespace

LogSink* setLogSink(LogSink* sink) {
  LogSink* previous = currentSink.exchange(sink ? sink : &realSink);
  // The built-in sink is reported as nullptr, so passing the result back to this function restores
  // the earlier state.
  return previous == &realSink ? nullptr : previous;
}

void consoleLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  currentSink.load()->write(LogChannel::Console, line);
}

void consoleText(std::string_view text) {
  currentSink.load()->write(LogChannel::Console, text);
}

void systemLog(std::string_view text) {
  currentSink.load()->write(LogChannel::SystemLog, text);
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The measuring pass uses up args, so the second pass needs its own copy.
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    // The extra byte holds the terminating zero: "abc" needs 4, then is cut back to 3.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

std::string pointerText(const void* p) {
  return format("0x%" PRIxPTR, reinterpret_cast<uintptr_t>(p));
}

std::string decimalAddress(const void* p) {
  return std::to_string(static_cast<long>(reinterpret_cast<intptr_t>(p)));
}

}  // namespace devlink
