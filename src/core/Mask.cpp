/*
 * Cuts a mask into patterns and tests names against them one pattern at a time. matchPattern tries
 * the special cases around matchWildcards, which lends matchGlob steps that advance by whole UTF-8
 * characters, so "?" takes one Japanese character and not one of its bytes.
 */
#include "core/Mask.h"

#include "core/Glob.h"
#include "core/Utf8.h"

#include <cstddef>

namespace core {

namespace {

// Length in bytes of the character at i: one UTF-8 sequence, or the single byte there when
// no valid sequence starts there.
std::size_t charLength(std::string_view s, std::size_t i) {
    const std::size_t length = readUtf8(s, i).length;
    // Never zero, since a step of no length would keep matchGlob from moving on.
    return length ? length : 1;
}

// '*' and '?' alone; every other character matches itself, byte for byte.
bool matchWildcards(std::string_view pattern, std::string_view name) {
    struct Steps {
        std::string_view pattern;
        std::string_view name;
        bool star(std::size_t p) const { return pattern[p] == '*'; }
        bool match(std::size_t p, std::size_t n, std::size_t& np, std::size_t& nn) const {
            if (pattern[p] == '?') {
                np = p + 1;
                nn = n + charLength(name, n);
                return true;
            }
            const std::size_t length = charLength(pattern, p);
            np = p + length;
            nn = n + length;
            // compare stops at the end of name, so a longer pattern character simply fails there;
            // np and nn are then ignored by matchGlob.
            return name.compare(n, length, pattern.substr(p, length)) == 0;
        }
        std::size_t next(std::size_t n) const { return n + charLength(name, n); }
    };
    return matchGlob(pattern.size(), name.size(), Steps{pattern, name});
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
    // "read*.*" fails on "readme" for want of a period, so it is tried again as "read*", which
    // matches. The recursion strips one ".*" each time; a bare ".*" becomes empty and matches
    // nothing.
    if (pattern.size() >= 2 && pattern.ends_with(".*") && name.find('.') == std::string_view::npos)
        return matchPattern(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

bool matchesEveryName(std::string_view pattern) {
    return pattern == "*.*" || (!pattern.empty() && pattern.find_first_not_of('*') == std::string_view::npos);
}

}  // namespace core
