#pragma once

#include <string_view>

namespace core {

// How a system joins a folder and a name, and what a plain name may not hold.
struct PathRules {
    char separator;                // put between a folder and a name
    std::string_view changeStops;  // stop the backward search for the extension
    std::string_view notInNames;   // would take a name out of its folder, or to a stream
    std::string_view separators;   // any of these parts a path
    bool driveLetters;             // roots are "C:\\" and "\\\\server\\share\\", else "/"
};

// Linux: '/' only; a name may hold ':' and '\\'.
inline constexpr PathRules posixRules{'/', "./", "/", "/", false};

// Windows: '\\' after a folder, the extension search stops at '.', '\\' or ':'; '/' works
// as a separator too and ':' names a drive or a data stream.
inline constexpr PathRules windowsRules{'\\', ".\\:", "\\/:", "\\/", true};

// The rules of the system this program runs on.
const PathRules& nativeRules();

}  // namespace core
