#pragma once

#include <string>
#include <string_view>

namespace os {

// True when two names (UTF-8) differ at most in letter case, as a case-insensitive file
// system (FAT, exFAT, NTFS, SMB) sees it: Unicode's simple case folding (ICU), on Windows the
// system's own ordinal comparison. Bytes that are not UTF-8 must match exactly.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The text (UTF-8) with its letters in lower case, one character for one; every other byte as
// it was.
std::string toLowerCase(std::string_view text);

}  // namespace os
