#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core {

// Cuts a mask at every ';' into patterns, left to right, each kept as typed (spaces
// included); an empty piece is a pattern too, so "" gives {""} and "a;" gives {"a", ""}.
std::vector<std::string> splitMask(std::string_view mask);

// Wildcard match of a name against one pattern, both UTF-8 text with letter case already
// folded by the caller (so letters match without regard to case): '*' any run, '?' exactly
// one character, "*.*" matches every name, and a trailing ".*" also matches a name with no
// period. An empty pattern matches nothing. A byte that is not part of valid UTF-8 counts
// as one character.
bool matchPattern(std::string_view pattern, std::string_view name);

// True when the pattern matches every name whatever its text ("*.*", "*", "**"...), so a
// caller need not prepare the name at all.
bool matchesEveryName(std::string_view pattern);

}  // namespace core
