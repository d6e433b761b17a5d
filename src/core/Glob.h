#pragma once

#include <cstddef>

namespace core {

// Matches a text against a glob, both walked through steps: '*' stands for any run of
// characters, every other element of the pattern for one character, as steps.match says.
// One remembered star, greedy: each star takes as little as it can and grows by one character
// on a later mismatch, so the work stays within pattern length times text length. Steps has
//   bool star(p)                 whether the element at p is '*' (one unit long)
//   bool match(p, t, &np, &nt)   whether the element at p matches the character at t; if so
//                                np and nt are where the next ones start
//   size_t next(t)               where the character after the one at t starts
template <typename Steps>
bool matchGlob(std::size_t patternSize, std::size_t textSize, const Steps& steps) {
    constexpr std::size_t None = static_cast<std::size_t>(-1);
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t afterStar = None;
    std::size_t starText = 0;
    while (t < textSize) {
        if (p < patternSize && steps.star(p)) {
            afterStar = ++p;
            starText = t;
            continue;
        }
        std::size_t np = 0;
        std::size_t nt = 0;
        if (p < patternSize && steps.match(p, t, np, nt)) {
            p = np;
            t = nt;
            continue;
        }
        if (afterStar == None) return false;
        p = afterStar;
        t = starText = steps.next(starText);
    }
    while (p < patternSize && steps.star(p)) ++p;
    return p == patternSize;
}

}  // namespace core
