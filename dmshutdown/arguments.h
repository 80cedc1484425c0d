#pragma once

// The device manager's port from the command line: the first argument when it is given and not
// empty, read as atoi reads it (leading blanks, a sign, digits; no digits gives 0); otherwise
// current. Values past the int range saturate instead of overflowing.
int PortFromCommandLine(int argc, const char* const argv[], int current);
