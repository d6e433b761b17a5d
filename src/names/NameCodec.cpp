#include "names/NameCodec.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include "core/Ascii.h"
#include "core/Utf8.h"

namespace names {

QString shownName(std::string_view bytes) {
    if (core::isAscii(bytes)) return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text = decodeName(bytes);
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            c = QChar(0xFFFD);
    }
    return text;
}

QString decodeName(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (core::isAscii(bytes)) return QString::fromLatin1(bytes.data(), size);
    // Qt shows each byte that is not UTF-8 as U+FFFD: only a name that shows one (or holds the
    // character itself) needs checking.
    QString text = QString::fromUtf8(bytes.data(), size);
    if (!text.contains(QChar::ReplacementCharacter) || QByteArrayView(bytes.data(), size).isValidUtf8()) {
        // Qt drops a byte order mark at the start; in a name it is a character like any other.
        if (bytes.starts_with("\xEF\xBB\xBF")) text.prepend(QChar(0xFEFF));
        return text;
    }
    QStringDecoder shiftJis("Shift_JIS", QStringConverter::Flag::Stateless);  // a cut-off last character is an error
    if (shiftJis.isValid()) {
        text = shiftJis.decode(QByteArrayView(bytes.data(), size));
        if (!shiftJis.hasError()) return text;
    }
    return QString::fromLatin1(bytes.data(), size);
}

void appendDecodedName(std::string_view bytes, std::vector<char16_t>& out) {
    // Valid UTF-8, nearly every name, is decoded straight into the block; the rest as above.
    const std::size_t at = out.size();
    out.resize(at + bytes.size());  // never more units than bytes
    char16_t* unit = out.data() + at;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            *unit++ = byte;
            ++i;
            continue;
        }
        const core::Utf8Char c = core::readUtf8(bytes, i);
        if (c.length == 0) {
            out.resize(at);
            const QString text = decodeName(bytes);
            out.insert(out.end(), QStringView(text).utf16(), QStringView(text).utf16() + text.size());
            return;
        }
        unit = core::putUtf16(unit, c.code);
        i += c.length;
    }
    out.resize(static_cast<std::size_t>(unit - out.data()));
}

std::string encodeName(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace names
