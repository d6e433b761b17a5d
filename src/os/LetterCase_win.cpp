#include "os/LetterCase.h"

#include "core/Ascii.h"
#include "os/Utf16.h"

#include <windows.h>

namespace os {

namespace {

// Text that is no name the system gave (not UTF-8): its ASCII letters lowered, every other
// byte as it was.
std::string asciiLowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = core::asciiLower(c);
    return out;
}

}  // namespace

std::string toLowerCase(std::string_view text) {
    std::optional<std::u16string> wide = toUtf16(text);
    if (!wide) return asciiLowered(text);
    if (wide->empty()) return {};
    // The same length: LCMAP_LOWERCASE maps one unit to one unit.
    auto* units = reinterpret_cast<wchar_t*>(wide->data());
    const int length = static_cast<int>(wide->size());
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, units, length, units, length, nullptr, nullptr, 0)
        != length)
        return std::string(text);
    return toUtf8(*wide);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    const std::optional<std::u16string> wa = toUtf16(a);
    const std::optional<std::u16string> wb = toUtf16(b);
    if (!wa || !wb) return asciiLowered(a) == asciiLowered(b);
    return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(wa->c_str()), static_cast<int>(wa->size()),
                                reinterpret_cast<const wchar_t*>(wb->c_str()), static_cast<int>(wb->size()), TRUE)
           == CSTR_EQUAL;
}

}  // namespace os
