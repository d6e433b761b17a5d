// The message box: title and icon by kind, its buttons, and the value each way of closing it
// gives.
#include <algorithm>
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "core/Texts.h"
#include "ModalDriver.h"
#include "ui/controls/MessageDlg.h"

#include <gtest/gtest.h>

namespace {

// What a box looked like when it came up.
struct Look {
    QStringList buttons;  // captions, left to right
    // Stays empty when the focus is on none of the buttons, so a comparison with a caption then
    // fails.
    QString focused;      // caption of the button with the focus
    QString defaultButton;
    bool icon = false;
    QRect frame;
    int textWidth = 0;
};

// An answer that notes the box's look and then answers it with next.
ModalDriver::Answer lookThen(Look& look, ModalDriver::Answer next) {
    // The answer keeps a reference to look and its own copy of next, so look has to outlive the
    // box. Callers declare it before the driver and read it once MessageDlg has returned.
    return [&look, next](QWidget* box) {
        QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        // findChildren gives the buttons in the order of the object tree; sorting by x turns that
        // into left to right as seen.
        std::sort(buttons.begin(), buttons.end(),
                  [](const QPushButton* a, const QPushButton* b) { return a->x() < b->x(); });
        for (const QPushButton* b : buttons) {
            look.buttons << b->text();
            if (box->focusWidget() == b) look.focused = b->text();
            if (b->isDefault()) look.defaultButton = b->text();
        }
        // The box has separate labels for picture and text: one with a pixmap counts as the icon,
        // and one with text gives the width.
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) look.icon = true;
            if (!label->text().isEmpty()) look.textWidth = label->width();
        }
        // Under a window manager, by the frame it gives once the box is mapped.
        if (QGuiApplication::platformName() == "xcb") {
            const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
            // Waits until the frame differs from the bare window, which means the decoration is
            // known, and until the window has been moved to the centre. Reading the frame earlier
            // could give a place it does not keep.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return box->frameGeometry() != box->geometry()
                       && (box->frameGeometry().center() - centre).manhattanLength() <= 2;
            }));
        }
        // The look is complete before next runs, since next may close the box.
        look.frame = box->frameGeometry();
        next(box);
    };
}

TEST(MessageDlg, KindSetsTheTitle) {
    struct KindCase {
        MsgKind kind;
        const char* title;
    };
    const KindCase kinds[] = {
        {MsgKind::Warning, texts::WarningTitle},
        {MsgKind::Error, texts::ErrorTitle},
        {MsgKind::Information, texts::InformationTitle},
        {MsgKind::Confirmation, texts::ConfirmationTitle},
    };
    for (const KindCase& k : kinds) {
        SCOPED_TRACE(k.title);
        Look look;
        ModalDriver driver;
        // The answer is queued before the call, because MessageDlg returns only after the box has
        // been closed.
        driver.then(lookThen(look, ModalDriver::pressEnter()));
        EXPECT_EQ(MessageDlg(QString::fromUtf8(texts::ConfirmAdd), k.kind, true), mrOk);
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_EQ(driver.seen()[0].title, QString::fromUtf8(k.title));
        EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8(texts::ConfirmAdd));
        EXPECT_TRUE(look.icon);
    }
}

TEST(MessageDlg, OkIsTheFocusedDefaultAndBothAreCentredOnTheScreen) {
    for (bool withCancel : {false, true}) {
        SCOPED_TRACE(withCancel);
        Look look;
        ModalDriver driver;
        driver.then(lookThen(look, ModalDriver::pressEnter()));
        MessageDlg(QString::fromUtf8(texts::NoSelection), MsgKind::Warning, withCancel);
        const QStringList expected = withCancel ? QStringList{"OK", QString::fromUtf8("ｷｬﾝｾﾙ")} : QStringList{"OK"};
        EXPECT_EQ(look.buttons, expected);
        EXPECT_EQ(look.focused, "OK");
        EXPECT_EQ(look.defaultButton, "OK");
        const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
        // The tolerance of two pixels covers rounding: halving an odd width and an odd height can
        // shift the centre by a pixel each way.
        EXPECT_LE((look.frame.center() - screenCentre).manhattanLength(), 2);
    }
}

TEST(MessageDlg, LongTextIsWrappedWithinHalfTheScreen) {
    const QString text = QString::fromUtf8(texts::ChangeHint).repeated(8);
    Look look;
    ModalDriver driver;
    driver.then(lookThen(look, ModalDriver::pressEnter()));
    MessageDlg(text, MsgKind::Information, false);
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // textWidth stays 0 when no label with text was found, and the upper bound below would then
    // hold without meaning anything.
    EXPECT_GT(look.textWidth, 0);
    EXPECT_LE(look.textWidth, screenWidth / 2);
    EXPECT_LE(look.frame.width(), screenWidth);
}

TEST(MessageDlg, LongNamesWrapInsideTheScreen) {
    const QString head = QString::fromUtf8(texts::RenameFailedHead);
    const QString tail = QString::fromUtf8(texts::RenameFailedTail);
    struct WrapCase {
        const char* name;
        QString text;
    };
    // The first text has a run of 250 letters with no space to break at, the second has no spaces
    // within its Japanese name, and the third breaks at words. Wrapping at spaces alone would make
    // the first box too wide.
    const WrapCase cases[] = {
        {"250 bytes without a space", head + "/tmp/work/" + QString(250, QLatin1Char('n')) + ".txt" + tail},
        {"long japanese name", head + "/tmp/" + QString::fromUtf8("長い名前").repeated(20) + tail},
        {"words", QString::fromUtf8("word ").repeated(200)},
    };
    // The available area leaves out panels and docks, so it can be smaller than the screen's full
    // geometry.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        QRect frame;
        QLabel* shown = nullptr;
        int labelWidth = 0, labelHeight = 0, lineSpacing = 0, advance = 0;
        ModalDriver driver;
        // Everything is measured while the box is up, as its labels may not outlive the call.
        // Afterwards shown is only compared with null and not followed.
        driver.then([&](QWidget* box) {
            frame = box->frameGeometry();
            for (QLabel* label : box->findChildren<QLabel*>()) {
                if (label->text().isEmpty()) continue;
                shown = label;
                labelWidth = label->width();
                labelHeight = label->height();
                lineSpacing = label->fontMetrics().height();
                // The width of the whole text set on a single line, from which the number of lines
                // is worked out below.
                advance = label->fontMetrics().horizontalAdvance(label->text());
            }
            ModalDriver::pressEnter()(box);
        });
        MessageDlg(c.text, MsgKind::Error, false);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(area.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_LE(labelWidth, area.width() / 2);
        // Tall enough for every line the text needs at that width: nothing cut off.
        const int lines = (advance + labelWidth - 1) / labelWidth;
        // The division rounds up: a text 1000 pixels wide in a label of 300 gives (1000 + 299) /
        // 300 = 4 lines. Breaking at words can only need more, so this is a lower bound for the
        // height.
        EXPECT_GE(labelHeight, lines * lineSpacing);
    }
}

// The answer is what the user does to the open box, and result is the value MessageDlg must then
// return.
struct ResultCase {
    const char* name;
    bool withCancel;
    ModalDriver::Answer answer;
    int result;
};

TEST(MessageDlg, EachWayOfClosingGivesItsValue) {
    const QString cancel = QString::fromUtf8(texts::CancelCaption);
    const ModalDriver::Answer tabThenEnter = [](QWidget* box) {
        // The focus starts on OK, so one Tab moves it to Cancel. Enter then presses the focused
        // button, and the result is mrCancel although OK was the default.
        QTest::keyClick(box->focusWidget(), Qt::Key_Tab);
        ModalDriver::pressEnter()(box);
    };
    // Esc and the close box differ when OK stands alone: Esc counts as OK, while the close box
    // gives mrCancel even without a Cancel button. With both buttons the two give mrCancel.
    const ResultCase cases[] = {
        {"OK alone, Enter", false, ModalDriver::pressEnter(), mrOk},
        {"OK alone, Esc", false, ModalDriver::pressEscape(), mrOk},
        {"OK alone, close box", false, ModalDriver::closeBox(), mrCancel},
        {"OK alone, click OK", false, ModalDriver::clickButton("OK"), mrOk},
        {"with Cancel, Enter", true, ModalDriver::pressEnter(), mrOk},
        {"with Cancel, Esc", true, ModalDriver::pressEscape(), mrCancel},
        {"with Cancel, close box", true, ModalDriver::closeBox(), mrCancel},
        {"with Cancel, click OK", true, ModalDriver::clickButton("OK"), mrOk},
        {"with Cancel, click Cancel", true, ModalDriver::clickButton(cancel), mrCancel},
        {"with Cancel, Tab then Enter", true, tabThenEnter, mrCancel},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModalDriver driver;
        driver.then(c.answer);
        EXPECT_EQ(MessageDlg(QString::fromUtf8(texts::ConfirmChange), MsgKind::Confirmation, c.withCancel), c.result);
        EXPECT_TRUE(driver.finished());
        // A box still open would stay modal and take the input meant for the next case.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
