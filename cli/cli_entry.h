#pragma once

// The process as "rigdeck cli": a console application that runs one command and returns its
// exit code. `argv` holds the program's arguments, "cli" among them.
int runCommandLine(int &argc, char **argv);
