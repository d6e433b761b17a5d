#pragma once

#include <QFont>

// The faces that stand for the layout's "System" and "ＭＳ Ｐゴシック": Japanese Gothic faces
// at a character height of 12 pixels.
QFont systemFont();
QFont pGothicFont();
