#pragma once

#include <string>
#include <string_view>

namespace core {

// The folder prefix: folderPath with one '/' appended unless it already ends in '/'.
std::string folderPrefix(std::string_view folderPath);

// Add: name + "." + ext, nothing in the name examined.
std::string addExtension(std::string_view name, std::string_view ext);

// Change: the part of the name before its last period, then "." + ext; a name without
// a period gets "." + ext appended. Only '.' and '/' stop the backward search.
std::string changeExtension(std::string_view name, std::string_view ext);

// True when newName is a plain name in the same folder: not empty, not "." or "..",
// no '/', no NUL byte.
bool isPlainName(std::string_view newName);

} // namespace core
