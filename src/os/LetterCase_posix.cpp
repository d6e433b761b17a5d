#include "os/LetterCase.h"

#include "core/Utf8.h"

#include <cstddef>
#include <cstdint>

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

// Upper and lower case alternate, the upper on even (or, with oddUpper, odd) code points.
std::uint32_t pairFold(std::uint32_t c, bool oddUpper) {
    return ((c & 1) == (oddUpper ? 1u : 0u)) ? c + 1 : c;
}

// The lower-case partner of c, or c itself.
std::uint32_t fold(std::uint32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x178) return 0xFF;  // Ÿ pairs with ÿ of Latin-1
        if (c == 0x17F) return 's';   // long s
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
        return pairFold(c, (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E));
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c == 0x3C2) return 0x3C3;                   // final sigma
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;  // Cyrillic
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return pairFold(c, false);
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;  // full-width Latin
    return c;
}

}  // namespace

std::string toLowerCase(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const std::uint32_t c = decode(text, i);
        const std::uint32_t lower = c < StrayByte ? fold(c) : c;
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
        if (fold(decode(a, i)) != fold(decode(b, j))) return false;
    return i == a.size() && j == b.size();
}

}  // namespace os
