#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/PathRules.h"

namespace core {

// The folder prefix: folderPath with one separator appended unless it already ends in one
// (a root: "/" or "C:\").
std::string folderPrefix(std::string_view folderPath, const PathRules& rules = nativeRules());

// A folder's absolute path in pieces: its root ("/", "C:\\", "\\\\server\\share\\", as long as
// rootLength) and, for each folder below it in turn, where its name begins and ends
// (path.substr(0, end) is that folder's own path). Empty pieces (doubled separators) are
// skipped.
struct FolderPathPieces {
    std::size_t rootLength = 0;
    std::vector<std::size_t> begins;
    std::vector<std::size_t> ends;
};
FolderPathPieces splitFolderPath(std::string_view path, const PathRules& rules = nativeRules());

// Add: name + "." + ext, nothing in the name examined.
std::string addExtension(std::string_view name, std::string_view ext);

// Change: the part of the name before its last period, then "." + ext; a name without
// a period gets "." + ext appended. The backward search also stops at the rules' other
// stop characters ('/'; on Windows '\\' and ':').
std::string changeExtension(std::string_view name, std::string_view ext, const PathRules& rules = nativeRules());

// True when newName is a plain name in the same folder: not empty, not "." or "..", none
// of the rules' separators, no NUL byte.
bool isPlainName(std::string_view newName, const PathRules& rules = nativeRules());

}  // namespace core
