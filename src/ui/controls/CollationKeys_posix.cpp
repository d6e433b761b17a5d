#include "ui/controls/CollationKeys.h"

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <unicode/ucol.h>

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

void CollationKeys::append(const QString& text, std::string& keys) const {
    if (!collator_) return;
    auto* collator = static_cast<const UCollator*>(collator_);
    const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
    const auto length = static_cast<int32_t>(text.size());
    const size_t at = keys.size();
    constexpr int32_t Room = 64;
    keys.resize(at + Room);
    int32_t size = ucol_getSortKey(collator, chars, length, reinterpret_cast<uint8_t*>(keys.data() + at), Room);
    if (size > Room) {
        keys.resize(at + size_t(size));
        size = ucol_getSortKey(collator, chars, length, reinterpret_cast<uint8_t*>(keys.data() + at), size);
    }
    keys.resize(at + size_t(std::max(size - 1, 0)));  // without the closing zero
}
