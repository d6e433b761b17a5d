#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// Windows names are UTF-16 and may hold a lone surrogate; the program keeps them as UTF-8
// in which such a surrogate stands as its own three-byte sequence, so that every name
// converts back to exactly the name the system gave.

// UTF-16 as UTF-8, lone surrogates kept as three bytes each.
std::string toUtf8(std::u16string_view text);

// UTF-8 (with three-byte surrogates) as UTF-16; nothing for bytes that are not such text.
std::optional<std::u16string> toUtf16(std::string_view text);

}  // namespace os
