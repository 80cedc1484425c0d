/*
 * Stores the port in DM_SOCKET first, because ShutdownDM() reads it there.
 */
#include "dmshutdown/arguments.h"
#include "dmshutdown/shutdown.h"

int main(int argc, char* argv[]) {
  DM_SOCKET = PortFromCommandLine(argc, argv, DM_SOCKET);
  ShutdownDM();
  return 0;
}
