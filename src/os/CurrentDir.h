#pragma once

#include <string>

namespace os {

// Makes path (bytes) the process's current directory. Returns 0 or the errno.
int setCurrentDir(const std::string& path);

// The process's current directory exactly as the system reports it ("/" at the root, no
// trailing '/' elsewhere); on failure returns empty and sets err to the errno.
std::string currentDir(int& err);

} // namespace os
