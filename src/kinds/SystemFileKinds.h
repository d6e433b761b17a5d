#pragma once

#include <memory>

#include "kinds/FileKindSource.h"

// The system's own source of type names and icons: the MIME database and the icon theme on
// Linux, the shell on Windows.
std::unique_ptr<FileKindSource> systemFileKinds();
