#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Cuts a mask at every ';' into patterns, left to right, each kept as typed (spaces
// included); an empty piece is a pattern too, so "" gives {""} and "a;" gives {"a", ""}.
std::vector<std::string> splitMask(std::string_view mask);

// Wildcard match of a file name (bytes, UTF-8 where valid) against one pattern:
// '*' any run, '?' exactly one character, letters without regard to case,
// "*.*" matches every name, and a trailing ".*" also matches a name with no period.
// An empty pattern matches nothing.
bool matchPattern(std::string_view pattern, std::string_view name);

} // namespace core
