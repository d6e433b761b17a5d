// What the desktop brings to the window: Qt's own texts in Japanese, the program icon (the
// themed one where the program is installed) and the button pictures on a doubled screen.
#include <filesystem>
#include <memory>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <QTest>
#include <string>
#include <vector>

#include "ui/Application.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/Edit.h"
#include "ui/ExtSet.h"
#include "WindowFixture.h"

namespace {

using Desktop = WindowTest;

TEST_F(Desktop, FilterFieldMenuComesInJapaneseFromQt) {
    TMainForm* form = make();
    std::unique_ptr<QMenu> menu(form->Edit1->createStandardContextMenu());
    std::vector<std::string> texts;  // without the shortcut that follows a tab
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) texts.push_back(action->text().section(QLatin1Char('\t'), 0, 0).toStdString());
    const std::vector<std::string> expected = {"元に戻す(&U)", "やり直す(&R)", "切り取り(&T)", "コピー(&C)",
                                               "貼り付け(&P)", "削除",         "すべてを選択"};
    EXPECT_EQ(texts, expected);
}

TEST(ProgramIcon, InstalledIconWhereInstalledElseTheLinkedPictures) {
    const QString appId = QGuiApplication::desktopFileName();
    ASSERT_EQ(appId, QStringLiteral("io.github.extchange.ExtChange"));
    const QString source = QStringLiteral(EXTCHANGE_SOURCE_DIR "/data/icons/extchange-%1.png");
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "installed" : "from the build folder");
        TempDir prefix;
        prefix.mkdir("bin");
        if (installed) {
            for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
                const std::string apps =
                    prefix / ("share/icons/hicolor/" + std::to_string(side) + "x" + std::to_string(side) + "/apps");
                std::filesystem::create_directories(apps);
                ASSERT_TRUE(
                    QFile::copy(source.arg(side), QString::fromStdString(apps + "/") + appId + QStringLiteral(".png")));
            }
        }
        const QIcon icon = programIcon(QString::fromStdString(prefix / "bin"));
        ASSERT_FALSE(icon.isNull());
        const QList<QSize> sizes = installed ? QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}
                                             : QList<QSize>{{32, 32}, {64, 64}};
        EXPECT_EQ(icon.availableSizes(), sizes);
        // The installed 16-pixel picture itself, not the 32-pixel one scaled down.
        const QImage small = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = QImage(source.arg(16)).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(small == drawn, installed);
        // Sharp on a doubled screen: a picture of its own at 64 pixels for the 32-pixel icon.
        const QPixmap twice = icon.pixmap(QSize(32, 32), 2.0);
        EXPECT_EQ(twice.size(), QSize(64, 64));
        EXPECT_EQ(twice.devicePixelRatio(), 2.0);
        // ... and that picture is the drawing of the installed 64-pixel icon, pixel for pixel.
        const QImage large =
            QPixmap::fromImage(QImage(source.arg(64))).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(twice.toImage().convertToFormat(QImage::Format_ARGB32) == large);
    }
}

TEST(ProgramIcon, SmallSizesAreDrawnOnTheirOwnPixelsInTheIconsColours) {
    // Scaled down from a larger drawing, the small sizes would be a blur: partly transparent
    // edges and colours between the drawing's own.
    const QSet<QRgb> colours{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(0, 0, 255), qRgb(192, 192, 192),
                             qRgb(128, 128, 128)};
    for (const int side : {16, 24}) {
        SCOPED_TRACE(side);
        const QImage image = QImage(QStringLiteral(EXTCHANGE_SOURCE_DIR "/data/icons/extchange-%1.png").arg(side))
                                 .convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(side, side));
        int blurred = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0) continue;
                if (qAlpha(pixel) != 255 || !colours.contains(qRgb(qRed(pixel), qGreen(pixel), qBlue(pixel))))
                    ++blurred;
            }
        EXPECT_EQ(0, blurred);
    }
}

// Whether every opaque pixel of picture is found in image with its top left at some point.
bool contains(const QImage& image, const QImage& picture) {
    const QImage a = image.convertToFormat(QImage::Format_ARGB32);
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    for (int top = 0; top + p.height() <= a.height(); ++top) {
        for (int left = 0; left + p.width() <= a.width(); ++left) {
            bool same = true;
            for (int y = 0; same && y < p.height(); ++y) {
                for (int x = 0; same && x < p.width(); ++x) {
                    const QRgb want = p.pixel(x, y);
                    if (qAlpha(want) == 255 && a.pixel(left + x, top + y) != want) same = false;
                }
            }
            if (same) return true;
        }
    }
    return false;
}

QSet<QRgb> opaqueColours(const QImage& picture) {
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (qAlpha(p.pixel(x, y)) == 255) colours.insert(p.pixel(x, y));
    return colours;
}

struct ButtonCase {
    const char* name;
    TBitBtn* button;
};

class ButtonPictures : public Desktop {
protected:
    std::vector<ButtonCase> buttons() {
        TMainForm* form = make();
        ext_ = std::make_unique<TExtForm>(form);
        return {{"Add", form->AddBitBtn}, {"Close", form->BitBtn1}, {"OK", ext_->BitBtn1}, {"Cancel", ext_->BitBtn2}};
    }
    void TearDown() override {
        ext_.reset();
        Desktop::TearDown();
    }
    std::unique_ptr<TExtForm> ext_;
};

TEST_F(ButtonPictures, EachHasOneAtTwiceTheSizeInTheSameColours) {
    for (const ButtonCase& c : buttons()) {
        SCOPED_TRACE(c.name);
        const QPixmap plain = c.button->enabledCell(1.0);
        const QPixmap twice = c.button->enabledCell(2.0);
        ASSERT_FALSE(plain.isNull());
        EXPECT_EQ(twice.devicePixelRatio(), 2.0);
        EXPECT_EQ(twice.size(), plain.size() * 2);
        EXPECT_EQ(twice.deviceIndependentSize(), plain.deviceIndependentSize());
        // Drawn anew, not the small one blown up.
        EXPECT_NE(twice.toImage().convertToFormat(QImage::Format_ARGB32),
                  plain.toImage().scaled(plain.size() * 2).convertToFormat(QImage::Format_ARGB32));
        const QSet<QRgb> plainColours = opaqueColours(plain.toImage());
        for (const QRgb colour : opaqueColours(twice.toImage()))
            EXPECT_TRUE(plainColours.contains(colour)) << std::hex << colour;
        // The transparent corner stays transparent.
        const QImage image = twice.toImage();
        EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0);
    }
}

// Run with QT_SCALE_FACTOR=2 (see CMakeLists.txt): the button shows the larger picture.
TEST_F(ButtonPictures, ADoubledScreenShowsTheLargerPicture) {
    const std::vector<ButtonCase> cases = buttons();
    if (cases.front().button->devicePixelRatioF() < 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shown = c.button->grab().toImage();
        EXPECT_EQ(shown.devicePixelRatio(), 2.0);
        const QImage plain = c.button->enabledCell(1.0).toImage();
        EXPECT_TRUE(contains(shown, c.button->enabledCell(2.0).toImage()));
        EXPECT_FALSE(contains(shown, plain.scaled(plain.size() * 2)));
    }
}

}  // namespace
