/*
 * Turns a resource path into an image by the first of three routes that applies: the table of
 * compiled-in XPMs, the bare pixels of an .rgba resource, or an image reader told the format by
 * the path's suffix. Icons are made from the same result.
 */
#include "ui/controls/Pictures.h"

#include <cmath>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QStringView>

// The pictures are XPM, which is C: they are compiled in, each under its own name.
namespace xpm {
#include "drives/cdrom.xpm"
#include "drives/fixed.xpm"
#include "drives/network.xpm"
#include "drives/ram.xpm"
#include "drives/removable.xpm"
#include "folders/closed.xpm"
#include "folders/current.xpm"
#include "folders/open.xpm"
#include "glyphs/cancel.xpm"
#include "glyphs/door.xpm"
#include "glyphs/hand.xpm"
#include "glyphs/ok.xpm"
#include "icons/mainicon.xpm"
}  // namespace xpm

namespace {

struct Compiled {
    QStringView path;
    const char* const* data;
};

const Compiled compiled[] = {
    {u":/drives/cdrom.xpm", xpm::cdrom},         {u":/drives/fixed.xpm", xpm::fixed},
    {u":/drives/network.xpm", xpm::network},     {u":/drives/ram.xpm", xpm::ram},
    {u":/drives/removable.xpm", xpm::removable}, {u":/folders/closed.xpm", xpm::closed},
    {u":/folders/current.xpm", xpm::current},    {u":/folders/open.xpm", xpm::open},
    {u":/glyphs/cancel.xpm", xpm::cancel},       {u":/glyphs/door.xpm", xpm::door},
    {u":/glyphs/hand.xpm", xpm::hand},           {u":/glyphs/ok.xpm", xpm::ok},
    {u":/icons/mainicon.xpm", xpm::mainicon},
};

}  // namespace

QImage loadPicture(const QString& path) {
    // The whole path must be equal, case included; a path that is not in the table falls through
    // to the routes below.
    for (const Compiled& picture : compiled)
        if (picture.path == path) return QImage(picture.data);
    if (path.endsWith(u".rgba")) {
        QResource resource(path);
        const QByteArray bytes = resource.uncompressedData();
        // The side comes from the size alone: 1024 bytes are 256 pixels, so 16 by 16.
        const int side = static_cast<int>(std::lround(std::sqrt(bytes.size() / 4.0)));
        // Rounding can hit a wrong side: 1000 bytes also give 16, but 16 × 16 × 4 is 1024, so the
        // image returned is null, as for an empty resource.
        if (side == 0 || qsizetype(side) * side * 4 != bytes.size()) return QImage();
        // QImage only refers to the buffer it is given, and bytes ends with this block, so the
        // pixels must be copied.
        return QImage(reinterpret_cast<const uchar*>(bytes.constData()), side, side, side * 4, QImage::Format_RGBA8888)
            .copy();
    }
    const qsizetype dot = path.lastIndexOf(u'.');
    QImageReader reader(path, dot < 0 ? QByteArray() : path.mid(dot + 1).toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon pictureIcon(const QString& path) {
    return QIcon(QPixmap::fromImage(loadPicture(path)));
}
