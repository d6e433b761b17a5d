#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

constexpr bool isSurrogate(std::uint32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Whether a reader takes the three-byte forms of U+D800..U+DFFF: strict UTF-8 refuses them;
// Windows names keep a lone surrogate that way (os/Utf16.h).
enum class Surrogates : bool { Refused, Allowed };

// One character read from UTF-8.
struct Utf8Char {
    std::uint32_t code = 0;  // the code point
    std::size_t length = 0;  // its bytes; 0 where the bytes start no character
};

// The character that starts at s[i] (i < s.size()): no overlong form, no sequence cut short,
// nothing above U+10FFFF, a surrogate only where allowed. Length 0 where there is none.
// Inline: the mask matcher reads every name through it.
constexpr Utf8Char readUtf8(std::string_view s, std::size_t i, Surrogates surrogates = Surrogates::Refused) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t length = 0;
    std::uint32_t c = 0;
    std::uint32_t least = 0;  // the smallest code point of that length: below is overlong
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        c = b0 & 0x1F;
        least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        c = b0 & 0x0F;
        least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        c = b0 & 0x07;
        least = 0x10000;
    } else {
        return {};
    }
    if (s.size() - i < length) return {};
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return {};
        c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF) return {};
    if (surrogates == Surrogates::Refused && isSurrogate(c)) return {};
    return {c, length};
}

// Appends code point c (up to U+10FFFF; a surrogate as its own three bytes) as UTF-8.
inline void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Writes code point c (up to U+10FFFF) at out as UTF-16: one unit, or a surrogate pair above
// U+FFFF. Returns where the next unit goes.
constexpr char16_t* putUtf16(char16_t* out, std::uint32_t c) {
    if (c < 0x10000) {
        *out++ = static_cast<char16_t>(c);
    } else {
        *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
    return out;
}

// How many units of text (UTF-16) make its longest start of whole characters that takes at most
// maxBytes as UTF-8.
constexpr std::size_t utf16FittingUtf8(std::u16string_view text, std::size_t maxBytes) {
    std::size_t bytes = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char16_t u = text[i];
        std::size_t length = 3;
        std::size_t step = 1;
        if (u < 0x80) {
            length = 1;
        } else if (u < 0x800) {
            length = 2;
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
                   && text[i + 1] <= 0xDFFF) {
            length = 4;
            step = 2;
        }
        if (bytes + length > maxBytes) break;
        bytes += length;
        i += step;
    }
    return i;
}

}  // namespace core
