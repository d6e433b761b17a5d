#include "os/NameCodec.h"

#include <QStringDecoder>

namespace os {

namespace {

bool isAscii(const std::string& bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= more; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += more + 1;
    }
    return true;
}

} // namespace

QString decodeName(const std::string& bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (isAscii(bytes)) return QString::fromLatin1(bytes.data(), size);
    if (isUtf8(bytes)) return QString::fromUtf8(bytes.data(), size);
    QStringDecoder shiftJis("Shift_JIS", QStringConverter::Flag::Stateless);  // a cut-off last character is an error
    if (shiftJis.isValid()) {
        QString text = shiftJis.decode(QByteArrayView(bytes.data(), size));
        if (!shiftJis.hasError()) return text;
    }
    return QString::fromLatin1(bytes.data(), size);
}

std::string encodeName(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace os
