// A program that does nothing until it is ended: copied under the names of the programs the agent
// looks for, it stands in for them in the end-to-end tests.
#include <unistd.h>

int main() {
  for (;;) pause();
}
