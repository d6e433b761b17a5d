#include "core/Mask.h"

#include <cstddef>
#include <cstdint>

namespace core {

namespace {

// A character of a name as the matcher sees it: its code point and its length in bytes.
struct Unit {
    std::uint32_t code;
    std::size_t length;
};

// Code points of bytes that are not part of valid UTF-8 sit above the Unicode range, so
// such a byte only ever equals the same byte.
constexpr std::uint32_t StrayByteBase = 0x110000;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One UTF-8 sequence at i, or the single byte there when the sequence is not valid
// (overlong forms, surrogates and code points past U+10FFFF included).
Unit decodeUtf8(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80)
        return {b0, 1};
    std::size_t length = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2; code = b0 & 0x1F; least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3; code = b0 & 0x0F; least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4; code = b0 & 0x07; least = 0x10000;
    } else {
        return {StrayByteBase + b0, 1};
    }
    if (s.size() - i < length)
        return {StrayByteBase + b0, 1};
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (!isContinuation(b))
            return {StrayByteBase + b0, 1};
        code = (code << 6) | (b & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {StrayByteBase + b0, 1};
    return {code, length};
}

bool isValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Unit u = decodeUtf8(s, i);
        if (u.code >= StrayByteBase)
            return false;
        i += u.length;
    }
    return true;
}

// Lower case for ASCII, Latin-1 and Latin Extended-A; every other code point as it is.
std::uint32_t foldLatin(std::uint32_t c) {
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c < 0x100 || c > 0x17F)
        return c;
    if (c == 0x178)
        return 0xFF;  // Ÿ pairs with ÿ of Latin-1
    // İ, ı, ĸ, ŉ and ſ have no partner in the block.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
        return c;
    const bool upperIsOdd = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    return ((c & 1) == (upperIsOdd ? 1u : 0u)) ? c + 1 : c;
}

// Reads the name and the pattern either as UTF-8 (the name is valid UTF-8) or byte by byte.
class Reader {
public:
    explicit Reader(bool utf8) : utf8_(utf8) {}

    Unit at(std::string_view s, std::size_t i) const {
        if (utf8_)
            return decodeUtf8(s, i);
        return {static_cast<unsigned char>(s[i]), 1};
    }
    std::size_t length(std::string_view s, std::size_t i) const { return at(s, i).length; }
    std::uint32_t fold(std::uint32_t c) const {
        if (utf8_)
            return foldLatin(c);
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    }

private:
    bool utf8_;
};

// '*' and '?' alone, greedy with one remembered star: each star takes as little as it can
// and grows by one character on a later mismatch, so the work stays within
// pattern length times name length.
bool matchWildcards(std::string_view pattern, std::string_view name) {
    const Reader reader(isValidUtf8(name));
    constexpr std::size_t None = std::string_view::npos;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t afterStar = None;
    std::size_t starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            afterStar = ++p;
            starName = n;
            continue;
        }
        if (p < pattern.size()) {
            if (pattern[p] == '?') {
                ++p;
                n += reader.length(name, n);
                continue;
            }
            const Unit pc = reader.at(pattern, p);
            const Unit nc = reader.at(name, n);
            if (pc.code == nc.code || reader.fold(pc.code) == reader.fold(nc.code)) {
                p += pc.length;
                n += nc.length;
                continue;
            }
        }
        if (afterStar == None)
            return false;
        p = afterStar;
        starName += reader.length(name, starName);
        n = starName;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::vector<std::string> splitMask(std::string_view mask) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = mask.find(';', start);
        if (cut == std::string_view::npos) {
            patterns.emplace_back(mask.substr(start));
            return patterns;
        }
        patterns.emplace_back(mask.substr(start, cut - start));
        start = cut + 1;
    }
}

bool matchPattern(std::string_view pattern, std::string_view name) {
    if (pattern.empty())
        return false;
    if (pattern == "*.*")
        return true;
    if (matchWildcards(pattern, name))
        return true;
    if (pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string_view::npos)
        return matchPattern(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

} // namespace core
