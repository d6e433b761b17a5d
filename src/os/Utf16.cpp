#include "os/Utf16.h"

#include "core/Utf8.h"

#include <cstdint>

namespace os {

namespace {

bool isHigh(std::uint32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLow(std::uint32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = text[i];
        if (isHigh(c) && i + 1 < text.size() && isLow(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        }
        core::appendUtf8(out, c);
    }
    return out;
}

std::optional<std::u16string> toUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::uint32_t lastHigh = 0;  // a lone high surrogate just written: a low one may not follow
    for (std::size_t i = 0; i < text.size();) {
        const core::Utf8Char read = core::readUtf8(text, i, core::Surrogates::Allowed);
        if (read.length == 0) return std::nullopt;
        const std::uint32_t c = read.code;
        // A surrogate pair written as two sequences would read back as one character.
        if (lastHigh && isLow(c)) return std::nullopt;
        lastHigh = isHigh(c) ? c : 0;
        char16_t units[2];
        out.append(units, core::putUtf16(units, c));
        i += read.length;
    }
    return out;
}

}  // namespace os
