// Where the glyph button puts its picture and its caption: centred together, the picture
// vertically centred, 4 pixels between them.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>

#include "TempDir.h"
#include "ui/controls/BitBtn.h"

namespace {

// The bounds of the pixels for which pick says yes.
template <typename Pick>
QRect boundsOf(const QImage& image, Pick pick) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pick(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool isRed(QRgb c) {
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}
bool isInk(QRgb c) {
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

TEST(BitBtn, PictureAndCaptionCentredTogetherFourPixelsApart) {
    if (thisSystem() == System::Windows)
        GTEST_SKIP() << "Linux only (fonts): the offscreen platform under Wine has no faces to measure";
    // Two cells of 16 pixels: the enabled one solid red (one transparent corner, so that no
    // colour is taken for the background), the disabled one blue.
    TempDir dir;
    QImage glyph(32, 16, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter(&glyph).fillRect(0, 0, 16, 16, Qt::red);
    QPainter(&glyph).fillRect(16, 0, 16, 16, Qt::blue);
    glyph.setPixel(0, 15, qRgba(0, 0, 0, 0));
    const std::string path = dir / "glyph.png";
    ASSERT_TRUE(glyph.save(QString::fromStdString(path)));

    for (const QString& caption : {QStringLiteral("追加"), QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("Close")}) {
        SCOPED_TRACE(caption.toStdString());
        TBitBtn button(caption, QString::fromStdString(path));
        for (const QSize& size : {QSize(75, 25), QSize(120, 40), QSize(90, 31)}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
            button.resize(size);
            const QImage shot = button.grab().toImage();
            const QRect picture = boundsOf(shot, isRed);
            ASSERT_EQ(QSize(16, 16), picture.size());
            EXPECT_EQ((size.height() - 16) / 2, picture.top());

            const QFontMetrics metrics(button.font());
            const int captionWidth = metrics.horizontalAdvance(caption);
            const int total = 16 + 4 + captionWidth;
            EXPECT_NEAR(picture.left(), (size.width() - total) / 2, 1) << "not centred";
            // The caption starts 4 pixels after the picture: its first ink where its first
            // character puts it.
            const QRect ink =
                boundsOf(shot.copy(picture.right() + 1, 0, size.width() - picture.right() - 1, size.height()), isInk);
            ASSERT_FALSE(ink.isEmpty());
            const int expectedInk = 4 + metrics.leftBearing(caption.front());
            EXPECT_NEAR(ink.left(), expectedInk, 1);
        }
    }
}

}  // namespace
