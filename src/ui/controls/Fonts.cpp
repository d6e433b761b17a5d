#include "ui/controls/Fonts.h"

#include "ui/controls/FontFaces.h"

namespace {

QFont gothic(const QString& face) {
    QFont font;
    // One family only: a second one that is missing (Noto Sans CJK JP where only the IPA
    // faces are installed) costs a fontconfig fallback search per text at start-up. Where the
    // IPA face itself is missing, fontconfig substitutes a Japanese face all the same.
    font.setFamily(face);
    font.setPixelSize(12);
    return font;
}

}  // namespace

QFont systemFont() {
    return gothic(systemFace());
}

QFont pGothicFont() {
    return gothic(pGothicFace());
}
