#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace names {

// A name's bytes as text for display: UTF-8 where valid, else Shift-JIS where that decodes
// cleanly, else Latin-1. Display only: operations always use the bytes.
QString decodeName(std::string_view bytes);

// A name as the lists and boxes show it: decodeName, with each character that reorders the
// text around it (the bidirectional controls: U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069) shown as U+FFFD, so that the order a reader sees is the name's own and
// its last period is where it looks to be.
QString shownName(std::string_view bytes);

// The same text appended to out, units one after another: names decoded into one block.
void appendDecodedName(std::string_view bytes, std::vector<char16_t>& out);

// Text typed by the user as the bytes the file system takes (UTF-8).
std::string encodeName(const QString& text);

}  // namespace names
