#include "os/LetterCase.h"

#include "core/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <unicode/uchar.h>

namespace os {

namespace {

constexpr std::uint32_t StrayByte = 0x110000;  // above Unicode: a byte that is not UTF-8

// The code point at i, i moved past it; a byte that starts no valid sequence stands alone.
std::uint32_t decode(std::string_view s, std::size_t& i) {
    const core::Utf8Char c = core::readUtf8(s, i);
    if (c.length == 0) return StrayByte + static_cast<unsigned char>(s[i++]);
    i += c.length;
    return c.code;
}

std::uint32_t folded(std::uint32_t c) {
    return c < StrayByte ? static_cast<std::uint32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT)) : c;
}

}  // namespace

std::string toLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::uint32_t c = decode(text, i);
        const auto lower = c < StrayByte ? static_cast<std::uint32_t>(u_tolower(static_cast<UChar32>(c))) : c;
        if (lower == c)
            out.append(text.substr(start, i - start));
        else
            core::appendUtf8(out, lower);
    }
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size())
        if (folded(decode(a, i)) != folded(decode(b, j))) return false;
    return i == a.size() && j == b.size();
}

}  // namespace os
