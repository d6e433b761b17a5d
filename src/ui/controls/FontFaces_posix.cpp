#include "ui/controls/FontFaces.h"

// The IPA faces (fonts-ipafont-gothic).
QString systemFace() {
    return QStringLiteral("IPAGothic");
}

QString pGothicFace() {
    return QStringLiteral("IPAPGothic");
}
