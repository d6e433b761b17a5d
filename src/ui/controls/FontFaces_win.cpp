#include "ui/controls/FontFaces.h"

// The faces every Japanese Windows has: MS Gothic for the even-width system face, MS PGothic
// for its proportional sister.
QString systemFace() {
    return QStringLiteral("MS Gothic");
}

QString pGothicFace() {
    return QStringLiteral("MS PGothic");
}
