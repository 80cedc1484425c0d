/*
 * Turns the first command-line argument into a port, falling back to current when it is missing or
 * empty.
 */
#include "dmshutdown/arguments.h"

#include <cctype>
#include <climits>

namespace {

int ReadDecimal(const char* text) {
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  long long value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    value = value * 10 + (*text - '0');
    // Stopping just past INT_MAX keeps value from overflowing on long input, yet lets 2147483648
    // through so that its negative, INT_MIN, stays exact.
    if (value > static_cast<long long>(INT_MAX) + 1) break;  // saturates below
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int PortFromCommandLine(int argc, const char* const argv[], int current) {
  if (argc < 2 || argv[1] == nullptr || argv[1][0] == '\0') return current;
  return ReadDecimal(argv[1]);
}
