#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The program's own pictures by their resource path (":/glyphs/hand.xpm"). They are compiled
// in, so that none is read through the image plug-ins, which would be loaded one by one to
// guess a format that is known. A square picture named *.rgba holds its bare pixels (RGBA,
// 8 bits each, not premultiplied, rows top down) and is taken as it is; any other path is read
// in the format its name gives.
QImage loadPicture(const QString& path);
QIcon pictureIcon(const QString& path);
