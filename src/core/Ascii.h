#pragma once

#include <algorithm>
#include <string_view>
#include <type_traits>

namespace core {

// c lowered when it is an ASCII capital; any other character or code unit as it is.
template <typename Char>
constexpr Char asciiLower(Char c) {
    return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

// Whether every character or code unit of text is ASCII (below 128).
template <typename Char>
constexpr bool isAscii(std::basic_string_view<Char> text) {
    return std::all_of(text.begin(), text.end(),
                       [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}

constexpr bool isAscii(std::string_view bytes) {
    return isAscii<char>(bytes);
}

}  // namespace core
