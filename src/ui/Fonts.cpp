#include "ui/Fonts.h"

#include <QStringList>

namespace {

QFont gothic(const QString& face) {
    QFont font;
    // Noto covers the characters a machine without the IPA faces would otherwise miss.
    font.setFamilies({face, QStringLiteral("Noto Sans CJK JP")});
    font.setPixelSize(12);
    return font;
}

} // namespace

QFont systemFont() {
    return gothic(QStringLiteral("IPAGothic"));
}

QFont pGothicFont() {
    return gothic(QStringLiteral("IPAPGothic"));
}
