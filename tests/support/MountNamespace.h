#pragma once

#include <string>

// Gives the calling thread (and the threads and processes it starts afterwards) a mount
// table of its own, so that what a test mounts is seen by nobody else on the machine and
// goes away with the process. Empty when done, else why not (needs root).
std::string enterPrivateMountNamespace();

// Runs a shell command with the system folders on PATH; returns its first line of output
// and sets ok to whether it succeeded.
std::string runCommand(const std::string& command, bool& ok);
