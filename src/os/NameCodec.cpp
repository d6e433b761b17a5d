/*
 * Decodes name bytes by trying ASCII, UTF-8, Shift_JIS and at last Latin-1, which takes any byte,
 * so decoding never fails; encoding writes UTF-8 whichever step had decoded the name.
 */
#include "os/NameCodec.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace os {

namespace {

bool isAscii(const std::string& bytes) {
    for (unsigned char c : bytes)
        if (c >= 0x80) return false;
    return true;
}

} // namespace

QString decodeName(const std::string& bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (isAscii(bytes)) return QString::fromLatin1(bytes.data(), size);
    // Tried before Shift_JIS, because many UTF-8 sequences also pass as Shift_JIS and would come
    // out as other characters.
    if (QByteArrayView(bytes).isValidUtf8()) return QString::fromUtf8(bytes.data(), size);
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
