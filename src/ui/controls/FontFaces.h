#pragma once

#include <QString>

// The installed Japanese Gothic faces that stand for the layout's "System" (even widths) and
// "ＭＳ Ｐゴシック" (proportional) on this system.
QString systemFace();
QString pGothicFace();
