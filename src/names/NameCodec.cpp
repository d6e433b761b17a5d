#include "names/NameCodec.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace names {

namespace {

bool isAscii(std::string_view bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

QString decodeName(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (isAscii(bytes)) return QString::fromLatin1(bytes.data(), size);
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

std::string encodeName(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace names
