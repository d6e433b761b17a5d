#include "ui/controls/BitBtn.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>

#include "ui/controls/Pictures.h"

namespace {

constexpr int Spacing = 4;  // between picture and caption

// The glyph with the colour of its lower-left pixel made transparent.
QImage loadGlyph(const QString& path) {
    QImage image = loadPicture(path);
    if (image.isNull()) return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    if (qAlpha(key) == 0) return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

// The disabled cell drawn in the palette's button highlight (its white) and button shadow
// (its grey).
QImage tintDisabled(QImage cell, const QPalette& palette) {
    const QRgb light = palette.color(QPalette::Light).rgba();
    const QRgb shadow = palette.color(QPalette::Dark).rgba();
    for (int y = 0; y < cell.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < cell.width(); ++x) {
            if (line[x] == qRgb(255, 255, 255))
                line[x] = light;
            else if (line[x] == qRgb(128, 128, 128))
                line[x] = shadow;
        }
    }
    return cell;
}

// The picture drawn at twice the size for screens of two device pixels to the point:
// "door.xpm" has "door@2x.xpm" beside it.
QString twiceSizePath(const QString& path) {
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot <= path.lastIndexOf(QLatin1Char('/'))) return path + QStringLiteral("@2x");
    return path.left(dot) + QStringLiteral("@2x") + path.mid(dot);
}

}  // namespace

void TBitBtn::Cells::load(const QString& path, const QPalette& palette, qreal ratio) {
    const QImage glyph = loadGlyph(path);
    const int side = glyph.height();
    if (side > 0 && glyph.width() >= 2 * side) {
        enabled = QPixmap::fromImage(glyph.copy(0, 0, side, side));
        disabled = QPixmap::fromImage(tintDisabled(glyph.copy(side, 0, side, side), palette));
    } else if (!glyph.isNull()) {
        enabled = QPixmap::fromImage(glyph);
        disabled = enabled;
    }
    enabled.setDevicePixelRatio(ratio);
    disabled.setDevicePixelRatio(ratio);
}

TBitBtn::TBitBtn(const QString& caption, const QString& glyphPath, QWidget* parent)
    : QPushButton(caption, parent), glyphPath_(glyphPath) {
    normal_.load(glyphPath, palette(), 1.0);
}

const TBitBtn::Cells& TBitBtn::cellsFor(qreal ratio) const {
    if (ratio <= 1.0) return normal_;
    // Read on the first paint that needs it, so a screen of one device pixel to the point
    // never pays for it.
    if (!twiceTried_) {
        twiceTried_ = true;
        twice_.load(twiceSizePath(glyphPath_), palette(), 2.0);
    }
    // A picture drawn at twice the size must match the plain one's logical size.
    if (twice_.enabled.isNull() || twice_.enabled.deviceIndependentSize() != normal_.enabled.deviceIndependentSize())
        return normal_;
    return twice_;
}

QPixmap TBitBtn::enabledCell(qreal ratio) const {
    return cellsFor(ratio).enabled;
}

QSize TBitBtn::sizeHint() const {
    const QFontMetrics metrics(font());
    const QSize cell = normal_.enabled.size();
    const int captionWidth = metrics.horizontalAdvance(text());
    int width = cell.width() + captionWidth;
    if (!cell.isEmpty() && captionWidth > 0) width += Spacing;
    const QSize content(width, qMax(cell.height(), metrics.height()));
    QStyleOptionButton option;
    option.initFrom(this);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, content, this);
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const Cells& cells = cellsFor(devicePixelRatioF());
    const QPixmap& cell = isEnabled() ? cells.enabled : cells.disabled;
    const QFontMetrics metrics(font());
    const int captionWidth = metrics.horizontalAdvance(text());
    const QSize cellSize = cell.deviceIndependentSize().toSize();
    int total = cellSize.width() + captionWidth;
    if (!cell.isNull() && captionWidth > 0) total += Spacing;

    const QRect area = rect();
    int x = area.left() + (area.width() - total) / 2;
    if (isDown()) {
        // the platform's pressed look: the content moves with the bevel
        x += style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
    }
    const int shiftY = isDown() ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this) : 0;
    if (!cell.isNull()) {
        painter.drawPixmap(x, area.top() + (area.height() - cellSize.height()) / 2 + shiftY, cell);
        x += cellSize.width() + Spacing;
    }
    if (captionWidth > 0) {
        const QRect textRect(x, area.top() + shiftY, captionWidth, area.height());
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.setPen(palette().color(group, QPalette::ButtonText));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
}
