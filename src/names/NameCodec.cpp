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
    if (QByteArrayView(bytes.data(), size).isValidUtf8()) return QString::fromUtf8(bytes.data(), size);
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

}  // namespace names
