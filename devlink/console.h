#pragma once
// Where the library's diagnostic lines go: the console (standard output) or the system log.
// Tests put a recording sink in place of the real one.
#include <cstdint>
#include <string>
#include <string_view>

namespace devlink {

enum class LogChannel { Console, SystemLog };

class LogSink {
 public:
  virtual ~LogSink() = default;
  // `text` is exactly what one write sends: a console line carries its own "\n" when it has one.
  virtual void write(LogChannel channel, std::string_view text) = 0;
};

// Installs `sink` (nullptr restores the real one) and gives the one it replaced.
LogSink* setLogSink(LogSink* sink);

void consoleLine(std::string_view text);  // adds the newline
void consoleText(std::string_view text);  // written as it is, without a newline
void systemLog(std::string_view text);    // LOG_DEBUG

// printf-style formatting into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// An address in pointer form, "0x" and lower-case hexadecimal ("0x0" for none).
std::string pointerText(const void* p);
// An address as a signed decimal number, as "%ld" prints it.
std::string decimalAddress(const void* p);

}  // namespace devlink
