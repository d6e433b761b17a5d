#pragma once

#include <string>

#include "core/SysError.h"

namespace os {

// Makes path (the system's bytes: UTF-8 on Windows) the process's current directory. On
// Windows a bare drive ("d:") goes to the system's current folder on that drive.
core::SysError setCurrentDir(const std::string& path);

// The process's current directory exactly as the system reports it ("/" or "C:\" at a root,
// no trailing separator elsewhere); on failure returns empty and sets err.
std::string currentDir(core::SysError& err);

}  // namespace os
