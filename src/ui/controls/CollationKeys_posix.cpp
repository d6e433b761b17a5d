#include "ui/controls/CollationKeys.h"

#include <algorithm>
#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include "names/NameCodec.h"

namespace {

// Appends the key of the text chars reads, or its first limit bytes; true when whole.
bool appendKey(const UCollator* collator, UCharIterator& chars, std::string& keys, std::size_t limit) {
    // The key is made part by part, so that a cut key costs only what is asked for. A part
    // shorter than asked ends the key; a cut key is asked one byte past the limit to tell.
    uint32_t state[2] = {0, 0};
    const bool whole = limit == SIZE_MAX;
    const std::size_t asked = whole ? 64 : limit + 1;
    for (;;) {
        const std::size_t at = keys.size();
        keys.resize(at + asked);
        UErrorCode status = U_ZERO_ERROR;
        const int32_t made = ucol_nextSortKeyPart(collator, &chars, state, reinterpret_cast<uint8_t*>(keys.data() + at),
                                                  static_cast<int32_t>(asked), &status);
        const std::size_t kept = U_FAILURE(status) || made < 0 ? 0 : static_cast<std::size_t>(made);
        keys.resize(at + std::min(kept, limit));
        if (kept < asked) return true;
        if (!whole) return false;
    }
}

}  // namespace

// The settings Qt's collator gives ICU when it ignores case.
CollationKeys::CollationKeys(const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.bcp47Name().replace(u'-', u'_').toLatin1();
    UCollator* collator = ucol_open(name.constData(), &status);
    if (U_SUCCESS(status)) {
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    if (U_FAILURE(status)) {
        if (collator) ucol_close(collator);
        return;
    }
    collator_ = collator;
}

CollationKeys::~CollationKeys() {
    if (collator_) ucol_close(static_cast<UCollator*>(collator_));
}

bool CollationKeys::append(const QString& text, std::string& keys, std::size_t limit) const {
    if (!collator_) return true;
    UCharIterator chars;
    uiter_setString(&chars, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    return appendKey(static_cast<const UCollator*>(collator_), chars, keys, limit);
}

// A name that is UTF-8 is keyed from its bytes, with no text made of it; the others as they
// are shown.
bool CollationKeys::appendName(std::string_view name, std::string& keys, std::size_t limit) const {
    if (!collator_) return true;
    if (!QByteArrayView(name.data(), static_cast<qsizetype>(name.size())).isValidUtf8())
        return append(names::decodeName(name), keys, limit);
    UCharIterator chars;
    uiter_setUTF8(&chars, name.data(), static_cast<int32_t>(name.size()));
    return appendKey(static_cast<const UCollator*>(collator_), chars, keys, limit);
}
