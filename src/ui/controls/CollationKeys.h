#pragma once

#include <cstddef>
#include <cstdint>
#include <QString>
#include <string>
#include <string_view>

class QLocale;

// Collation keys of a locale with letter case ignored (accents not): bytes that compare, byte
// by byte, as the texts do in that locale's order. ICU's keys on Linux, the system's own on
// Windows.
class CollationKeys {
public:
    explicit CollationKeys(const QLocale& locale);
    ~CollationKeys();
    CollationKeys(const CollationKeys&) = delete;
    CollationKeys& operator=(const CollationKeys&) = delete;

    // False where the locale has no collation to be had: every key is then empty.
    bool ready() const { return collator_ != nullptr; }

    // Appends the key of text to keys, or its first limit bytes; true when the whole key was
    // appended. Keys cut at the same limit compare as the whole keys do, except where they are
    // equal: the whole keys then tell.
    bool append(const QString& text, std::string& keys, std::size_t limit = SIZE_MAX) const;

    // The same for a file name as its bytes, keyed as names::decodeName shows it.
    bool appendName(std::string_view name, std::string& keys, std::size_t limit = SIZE_MAX) const;

private:
    void* collator_ = nullptr;  // ICU: the collator; Windows: the locale's name, a std::wstring
};
