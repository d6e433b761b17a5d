/*
 * Draws a push button whose picture and caption are placed by hand over the style's bevel. The
 * constructor loads the glyph, keys out its background and cuts it into an enabled and a disabled
 * pixmap, and painting then only picks one of them. sizeHint and paintEvent add up the content
 * width in the same way, so a change to one has to be made in the other.
 */
#include "ui/BitBtn.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionButton>

namespace {

constexpr int kSpacing = 4; // between picture and caption

// The glyph with the colour of its lower-left pixel made transparent.
QImage loadGlyph(const QString& path) {
    QImage image(path);
    if (image.isNull())
        return image;
    // Four bytes a pixel with alpha: the scan lines can then be read as QRgb, and a cleared pixel
    // can be stored.
    image = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = image.pixel(0, image.height() - 1);
    // A corner that is already transparent means the picture brings its own transparency, so no
    // colour is keyed out.
    if (qAlpha(key) == 0)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == key)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return image;
}

// The disabled cell drawn in the palette's button highlight (its white) and button shadow
// (its grey).
QImage tintDisabled(QImage cell, const QPalette& palette) {
    // The cell must still be in the ARGB32 format loadGlyph gave it, since its lines are read as
    // QRgb here too.
    const QRgb light = palette.color(QPalette::Light).rgba();
    const QRgb shadow = palette.color(QPalette::Dark).rgba();
    for (int y = 0; y < cell.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = 0; x < cell.width(); ++x) {
            // Only opaque pure white and opaque 128 grey are exchanged; other shades, and the
            // pixels keyed out before, stay as they are.
            if (line[x] == qRgb(255, 255, 255))
                line[x] = light;
            else if (line[x] == qRgb(128, 128, 128))
                line[x] = shadow;
        }
    }
    return cell;
}

} // namespace

TBitBtn::TBitBtn(const QString& caption, const QString& glyphPath, QWidget* parent)
    : QPushButton(caption, parent) {
    const QImage glyph = loadGlyph(glyphPath);
    const int side = glyph.height();
    // A 32x16 picture gives side 16 and cells at x = 0 and x = 16; columns past the second cell
    // are ignored. A 16x16 picture fails the width test and serves both states. One that did not
    // load has height 0 and leaves both pixmaps null, so only the caption is drawn.
    if (side > 0 && glyph.width() >= 2 * side) {
        enabledCell_ = QPixmap::fromImage(glyph.copy(0, 0, side, side));
        disabledCell_ = QPixmap::fromImage(tintDisabled(glyph.copy(side, 0, side, side), palette()));
    } else if (!glyph.isNull()) {
        enabledCell_ = QPixmap::fromImage(glyph);
        disabledCell_ = enabledCell_;
    }
}

QSize TBitBtn::sizeHint() const {
    const QFontMetrics metrics(font());
    const QSize cell = enabledCell_.size();
    const int captionWidth = metrics.horizontalAdvance(text());
    // A 16 pixel cell and a 40 pixel caption make 16 + 40 + 4 = 60; the gap counts only when both
    // are there. The style then adds its own margins around this.
    int width = cell.width() + captionWidth;
    if (!cell.isEmpty() && captionWidth > 0)
        width += kSpacing;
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

    const QPixmap& cell = isEnabled() ? enabledCell_ : disabledCell_;
    const QFontMetrics metrics(font());
    const int captionWidth = metrics.horizontalAdvance(text());
    int total = cell.width() + captionWidth;
    if (!cell.isNull() && captionWidth > 0)
        total += kSpacing;

    const QRect area = rect();
    // With a width of 75 and a total of 60, x starts at 7. Content wider than the button gives a
    // negative x and is cut at both ends.
    int x = area.left() + (area.width() - total) / 2;
    if (isDown()) {
        // the platform's pressed look: the content moves with the bevel
        x += style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
    }
    const int shiftY = isDown() ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this) : 0;
    if (!cell.isNull()) {
        painter.drawPixmap(x, area.top() + (area.height() - cell.height()) / 2 + shiftY, cell);
        // The caption starts after the picture and the gap; without a picture x stays put, so the
        // caption alone is centred.
        x += cell.width() + kSpacing;
    }
    if (captionWidth > 0) {
        const QRect textRect(x, area.top() + shiftY, captionWidth, area.height());
        const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
        painter.setPen(palette().color(group, QPalette::ButtonText));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    }
}
