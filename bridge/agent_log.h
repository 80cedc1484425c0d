#pragma once
#include <ctime>
#include <string>

namespace bridge {

// One log line: local date, time and UTC offset ("2009-03-05 14:22:01 -0800"), a blank, the text,
// a newline.
std::string format_log_line(std::time_t when, const std::string& text);

// Text from outside the agent (the environment, a peer) made safe to put inside a log line: every
// control byte is written as \xHH, so it can neither end the line nor forge another one.
std::string sanitize_for_log(const std::string& text);

}  // namespace bridge
