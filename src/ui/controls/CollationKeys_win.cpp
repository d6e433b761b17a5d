/*
 * Makes each key with two LCMapStringEx calls: the first measures it, the second writes it
 * straight into the grown tail of the caller's string, which is then cut to the limit. Both work
 * from the locale name that collator_ owns on the heap; while that is null, nothing is appended
 * and the answer is still true.
 */
#include "ui/controls/CollationKeys.h"

#include <algorithm>
#include <QLocale>
#include <string>
#include <windows.h>

#include "names/NameCodec.h"

// The system's own sort keys for the locale, letter case ignored (LCMAP_SORTKEY: bytes that
// compare as CompareStringEx does).
CollationKeys::CollationKeys(const QLocale& locale) {
    const std::wstring name = locale.bcp47Name().toStdWString();
    if (IsValidLocaleName(name.c_str())) collator_ = new std::wstring(name);
}

CollationKeys::~CollationKeys() {
    delete static_cast<std::wstring*>(collator_);
}

bool CollationKeys::append(const QString& text, std::string& keys, std::size_t limit) const {
    // LCMapStringEx refuses a source length of zero, so empty text returns here with an empty,
    // whole key.
    if (!collator_ || text.isEmpty()) return true;
    const std::wstring& name = *static_cast<const std::wstring*>(collator_);
    const auto* chars = reinterpret_cast<const wchar_t*>(text.utf16());
    const int length = static_cast<int>(text.size());
    constexpr DWORD Flags = LCMAP_SORTKEY | NORM_IGNORECASE;
    const int size = LCMapStringEx(name.c_str(), Flags, chars, length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) return true;
    const size_t at = keys.size();
    keys.resize(at + size_t(size));
    const int made = LCMapStringEx(name.c_str(), Flags, chars, length, reinterpret_cast<LPWSTR>(keys.data() + at), size,
                                   nullptr, nullptr, 0);
    // A result of 12 bytes is a key of 11; with a limit of 8, 8 bytes stay and the answer is
    // false.
    const size_t keyLength = made > 0 ? size_t(made) - 1 : 0;  // without the closing zero
    keys.resize(at + std::min(keyLength, limit));
    return keyLength <= limit;
}

bool CollationKeys::appendName(std::string_view name, std::string& keys, std::size_t limit) const {
    return append(names::decodeName(name), keys, limit);
}
