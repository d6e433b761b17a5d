/*
 * Prepares the patterns of a mask once, then counts for each name how many of them match, folding
 * both sides the same way so that letter case drops out.
 */
#include "ui/controls/NameMask.h"

#include <QByteArray>

#include "core/Ascii.h"
#include "core/Mask.h"
#include "names/NameCodec.h"

NameMask::NameMask(std::string_view mask) {
    for (const std::string& pattern : core::splitMask(mask)) {
        if (core::matchesEveryName(pattern)) {
            ++everyName_;
            continue;
        }
        folded_.push_back(
            QString::fromUtf8(pattern.data(), static_cast<qsizetype>(pattern.size())).toCaseFolded().toStdString());
    }
}

unsigned NameMask::count(std::string_view bytes, QString& text) const {
    // With nothing left to compare, the name is neither folded nor decoded, and text stays as it
    // came.
    if (folded_.empty()) return everyName_;
    std::string_view name;
    QByteArray utf8;
    if (core::isAscii(bytes)) {
        // Case folding of ASCII is its lower case; no need to decode.
        scratch_.assign(bytes);
        for (char& c : scratch_) c = core::asciiLower(c);
        name = scratch_;
    } else {
        // A null text means not decoded yet; a later call given the same string reuses the result.
        if (text.isNull()) text = names::decodeName(bytes);
        utf8 = text.toCaseFolded().toUtf8();
        name = std::string_view(utf8.constData(), static_cast<size_t>(utf8.size()));
    }
    // With one match-all pattern and two others of which one fits, the count is 2.
    unsigned matches = everyName_;
    for (const std::string& pattern : folded_)
        if (core::matchPattern(pattern, name)) ++matches;
    return matches;
}
