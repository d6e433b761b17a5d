#include "core/Mask.h"

#include "core/Utf8.h"

#include <cstddef>

namespace core {

namespace {

// Length in bytes of the character at i: one UTF-8 sequence, or the single byte there when
// no valid sequence starts there.
std::size_t charLength(std::string_view s, std::size_t i) {
    const std::size_t length = readUtf8(s, i).length;
    return length ? length : 1;
}

// '*' and '?' alone, greedy with one remembered star: each star takes as little as it can
// and grows by one character on a later mismatch, so the work stays within
// pattern length times name length. Other characters match themselves, byte for byte.
bool matchWildcards(std::string_view pattern, std::string_view name) {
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
                n += charLength(name, n);
                continue;
            }
            const std::size_t length = charLength(pattern, p);
            if (name.compare(n, length, pattern.substr(p, length)) == 0) {
                p += length;
                n += length;
                continue;
            }
        }
        if (afterStar == None) return false;
        p = afterStar;
        starName += charLength(name, starName);
        n = starName;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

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
    if (pattern.empty()) return false;
    if (pattern == "*.*") return true;
    if (matchWildcards(pattern, name)) return true;
    if (pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string_view::npos)
        return matchPattern(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool matchesEveryName(std::string_view pattern) {
    return pattern == "*.*" || (!pattern.empty() && pattern.find_first_not_of('*') == std::string_view::npos);
}

}  // namespace core
