// The main window's layout, fonts, keyboard focus and minimum width.
#include <algorithm>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTest>
#include <QToolTip>

#include "core/Texts.h"
#include "ModalDriver.h"
#include "TempDir.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/StringGrid.h"
#include "WindowFixture.h"

namespace {

using Layout = WindowTest;

// Resizes the client area and waits until the window has taken the size.
void resizeClient(TMainForm* form, QSize size) {
    // QWidget::resize sets the size without the window frame, and a window system may grant it
    // later than the call returns, hence the wait. The comparison afterwards repeats the condition
    // so that a failure prints the size actually reached.
    form->resize(size);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->size() == size; }));
    EXPECT_EQ(form->size(), size);
}

// What a client size makes of the panels. Qt gives each rectangle in the coordinates of the
// widget's parent; fileList starts at (1, 1) because it lies inside the one-pixel bevel of panel3.
struct PanelCase {
    const char* name;
    QSize client;
    QRect panel1, panel2, panel3, panel4, fileList;
};

// The top and bottom strips keep 49 pixels each and Panel2 its 209 pixels of width; the rest
// follows the client area. At 800 x 300 the middle is 300 - 98 = 202 high and Panel3 is 800 - 209
// = 591 wide. At a height of 98 nothing is left for the middle, and the file list stops at height
// 0 instead of going to -2.
TEST_F(Layout, PanelsFollowTheClientArea) {
    // clang-format off
    const PanelCase cases[] = {
        {"minimum width", {480, 488},
         {0, 0, 480, 49}, {0, 49, 209, 390}, {209, 49, 271, 390}, {0, 439, 480, 49}, {1, 1, 269, 388}},
        {"layout height", {480, 461},
         {0, 0, 480, 49}, {0, 49, 209, 363}, {209, 49, 271, 363}, {0, 412, 480, 49}, {1, 1, 269, 361}},
        {"wide and low", {800, 300},
         {0, 0, 800, 49}, {0, 49, 209, 202}, {209, 49, 591, 202}, {0, 251, 800, 49}, {1, 1, 589, 200}},
        {"only the two strips", {480, 98},
         {0, 0, 480, 49}, {0, 49, 209, 0}, {209, 49, 271, 0}, {0, 49, 480, 49}, {1, 1, 269, 0}},
    };
    // clang-format on
    TMainForm* form = showActive();
    // One window goes through all the sizes in turn, so each layout must come out right from the
    // one before it, shrinking as well as growing.
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        resizeClient(form, c.client);
        EXPECT_EQ(form->Panel1->geometry(), c.panel1);
        EXPECT_EQ(form->Panel2->geometry(), c.panel2);
        EXPECT_EQ(form->Panel3->geometry(), c.panel3);
        EXPECT_EQ(form->Panel4->geometry(), c.panel4);
        EXPECT_EQ(form->FileListBox1->geometry(), c.fileList);
        EXPECT_FALSE(form->StringGrid1->isVisible());
    }
}

// Unlike the panels, these controls do not stretch or move with the window: each keeps its
// rectangle relative to its own panel.
TEST_F(Layout, ControlsKeepTheirPlacesInTheirPanels) {
    TMainForm* form = showActive();
    struct Place {
        const char* name;
        QWidget* control;
        QWidget* panel;
        // In the coordinates of the panel, so moving the panel does not change it.
        QRect bounds;
    };
    const Place places[] = {
        {"DriveComboBox1", form->DriveComboBox1, form->Panel2, {15, 8, 186, 24}},
        {"DirectoryListBox1", form->DirectoryListBox1, form->Panel2, {16, 40, 183, 241}},
        {"Edit1", form->Edit1, form->Panel2, {16, 328, 177, 26}},
        {"StringGrid1", form->StringGrid1, form->Panel3, {56, 145, 129, 192}},
        {"AddBitBtn", form->AddBitBtn, form->Panel4, {88, 8, 97, 33}},
        {"ChangeBitBtn", form->ChangeBitBtn, form->Panel4, {208, 8, 97, 33}},
        {"BitBtn1", form->BitBtn1, form->Panel4, {328, 8, 89, 33}},
    };
    // Wider and higher first, then lower: at 300 pixels Panel2 is 202 high, so Edit1 at y = 328
    // falls below its edge and must still keep its place. The hidden grid is held to the same
    // rule.
    for (QSize client : {QSize(480, 488), QSize(900, 700), QSize(480, 300)}) {
        SCOPED_TRACE(client.width());
        resizeClient(form, client);
        for (const Place& p : places) {
            SCOPED_TRACE(p.name);
            EXPECT_EQ(p.control->parentWidget(), p.panel);
            EXPECT_EQ(p.control->geometry(), p.bounds);
        }
    }
}

TEST_F(Layout, LabelsShowTheirWholeTextInsideTheirPanel) {
    TMainForm* form = showActive();
    struct LabelCase {
        QLabel* label;
        QWidget* panel;
        const char* text;
        QPoint at;
    };
    const LabelCase labels[] = {
        {form->Label2, form->Panel1, texts::Label2, {14, 8}},
        {form->Label3, form->Panel1, texts::Label3, {94, 26}},
        {form->Label1, form->Panel2, texts::Label1, {16, 304}},
    };
    for (const LabelCase& c : labels) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.label->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.label->parentWidget(), c.panel);
        EXPECT_EQ(c.label->pos(), c.at);
        // Measured with the label's own font on the running system, so the check holds for
        // whatever face was resolved: a label narrower or lower than this would cut its text.
        const QFontMetrics metrics(c.label->font());
        EXPECT_GE(c.label->width(), metrics.horizontalAdvance(c.label->text()));
        EXPECT_GE(c.label->height(), metrics.height());
        // Inside the panel's one-pixel bevel, clear of the controls below it.
        EXPECT_LE(c.label->geometry().right(), c.panel->width() - 2);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. In the 49-pixel
        // Panel1 the bevel takes row 48, so the text may reach row 47 at most.
        EXPECT_LE(c.label->geometry().bottom(), c.panel->height() - 2);
    }
    // Strictly above, since both are pixel rows: Label2 starts at row 8 and Label3 at row 26,
    // which leaves Label2 at most 18 rows.
    EXPECT_LT(form->Label1->geometry().bottom(), form->Edit1->y());
    EXPECT_LT(form->Label2->geometry().bottom(), form->Label3->y());
}

// The window itself has the proportional face, the listed controls the fixed-pitch one at 12
// pixels.
TEST_F(Layout, WindowAndControlsUseJapaneseGothicFacesOf12Pixels) {
    TMainForm* form = make();
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(texts::MainCaption));
    EXPECT_FALSE(form->windowIcon().pixmap(32, 32).isNull());
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32, 32).isNull());
    const QWidget* controls[] = {
        form->Label1, form->Label2,       form->Label3,    form->DriveComboBox1, form->DirectoryListBox1,
        form->Edit1,  form->FileListBox1, form->AddBitBtn, form->ChangeBitBtn,   form->BitBtn1};
    if (thisSystem() == System::Windows) {
        // The faces every Japanese Windows has, as asked for: the offscreen platform under
        // Wine has no faces to resolve them to.
        EXPECT_EQ(form->font().family(), "MS PGothic");
        for (const QWidget* control : controls) {
            SCOPED_TRACE(control->metaObject()->className());
            EXPECT_EQ(control->font().family(), "MS Gothic");
            EXPECT_EQ(control->font().pixelSize(), 12);
        }
        // What follows asks for the faces the system resolved, which cannot be answered here.
        return;
    }
    // Each face by either of its names: fontconfig gives the one of the user's language
    // ("IPA Pゴシック" under ja_JP).
    const auto isFace = [](const QString& family, std::initializer_list<QString> names) {
        // An exact match with one of the names, so a substitute face with a similar name fails.
        return std::find(names.begin(), names.end(), family) != names.end();
    };
    // QFontInfo tells which face is really used, while QFont::family() would only repeat the one
    // asked for and hide a missing font.
    const QString proportional = QFontInfo(form->font()).family();
    EXPECT_TRUE(isFace(proportional, {"IPAPGothic", QStringLiteral("IPA Pゴシック")})) << proportional.toStdString();
    for (const QWidget* control : controls) {
        SCOPED_TRACE(control->metaObject()->className());
        const QFontInfo face(control->font());
        EXPECT_TRUE(isFace(face.family(), {"IPAGothic", QStringLiteral("IPAゴシック")})) << face.family().toStdString();
        EXPECT_EQ(face.pixelSize(), 12);
    }
}

TEST_F(Layout, CaptionsAndTooltipsOfTheButtons) {
    TMainForm* form = make();
    EXPECT_EQ(form->AddBitBtn->text(), QString::fromUtf8(texts::AddCaption));
    EXPECT_EQ(form->ChangeBitBtn->text(), QString::fromUtf8(texts::ChangeCaption));
    EXPECT_EQ(form->BitBtn1->text(), QString::fromUtf8(texts::CloseCaption));
    EXPECT_EQ(form->AddBitBtn->toolTip(), QString::fromUtf8(texts::AddHint));
    EXPECT_EQ(form->ChangeBitBtn->toolTip(), QString::fromUtf8(texts::ChangeHint));
    // findChildren goes down through all levels, so the inner widgets of the lists, such as their
    // viewports, are covered too. The two command buttons are the sole exceptions.
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (w != form->AddBitBtn && w != form->ChangeBitBtn) {
            EXPECT_TRUE(w->toolTip().isEmpty()) << w->metaObject()->className();
        }
    }
    EXPECT_EQ(form->Edit1->text(), "*.*");
}

TEST_F(Layout, OnlyTheTwoCommandButtonsShowTooltipsWithTheirTiming) {
    dir_.touch("a-name-that-the-file-list-could-show-as-a-tooltip.txt");
    TMainForm* form = showActive();
    // visualRect answers in viewport coordinates, which is why the case for this entry sends its
    // event to the viewport and not to the list. The file made above gives the list its row 0.
    const QPoint row0 = form->FileListBox1->visualRect(form->FileListBox1->model()->index(0, 0)).center();
    struct TipCase {
        const char* name;
        QWidget* target;  // what receives the pointer
        QPoint at;
        const char* tip;  // nullptr: none shown
    };
    const TipCase cases[] = {
        {"AddBitBtn", form->AddBitBtn, form->AddBitBtn->rect().center(), texts::AddHint},
        {"ChangeBitBtn", form->ChangeBitBtn, form->ChangeBitBtn->rect().center(), texts::ChangeHint},
        {"BitBtn1", form->BitBtn1, form->BitBtn1->rect().center(), nullptr},
        {"file list entry", form->FileListBox1->viewport(), row0, nullptr},
        {"drive selector", form->DriveComboBox1, form->DriveComboBox1->rect().center(), nullptr},
        {"folder list", form->DirectoryListBox1->viewport(), QPoint(20, 9), nullptr},
    };
    // The cases share one application-wide tooltip, so each has to start with none on the screen.
    for (const TipCase& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        // Qt hides a tooltip after a short delay. Without the wait, a tip left from ChangeBitBtn
        // could still be visible when BitBtn1 is expected to show none.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        // What the application sends once the pointer has rested on the control.
        QHelpEvent rested(QEvent::ToolTip, c.at, c.target->mapToGlobal(c.at));
        // sendEvent delivers at once and returns when the event has been handled, so the tooltip
        // can be examined straight away without resting a real pointer.
        QApplication::sendEvent(c.target, &rested);
        if (c.tip) {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.tip));
            // Both times are in milliseconds: the tip stays for 2500 and comes up after 500. The
            // delay is a style hint, asked for with the button as its widget because a style may
            // answer differently for each widget.
            EXPECT_EQ(c.target->toolTipDuration(), 2500);
            EXPECT_EQ(c.target->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, c.target), 500);
        } else {
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        }
    }
    // The tooltip belongs to the application and would outlast this window into the next test.
    QToolTip::hideText();
}

TEST_F(Layout, TabWalksTheControlsInOrderAndSkipsTheGrid) {
    TMainForm* form = showActive();
    QWidget* const chain[] = {form->DriveComboBox1, form->DirectoryListBox1, form->Edit1,  form->FileListBox1,
                              form->AddBitBtn,      form->ChangeBitBtn,      form->BitBtn1};
    const int n = static_cast<int>(std::size(chain));
    ASSERT_EQ(QApplication::focusWidget(), form->DriveComboBox1);
    // Each key goes to whatever has the focus, as from a real keyboard. Starting at chain[0], the
    // seventh Tab gives 7 % 7 = 0 and has to come round to the drive selector.
    for (int i = 1; i <= n; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chain[i % n]) << "Tab " << i;
    }
    // The walk back starts from chain[0], where the last Tab ended, so the first Shift+Tab must
    // wrap to chain[6]. It ends on the drive selector again.
    for (int i = n - 1; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), chain[i]) << "Shift+Tab to " << i;
    }
    EXPECT_FALSE(form->StringGrid1->isVisible());
}

TEST_F(Layout, FirstKeyGoesToTheDriveSelector) {
    TMainForm* form = showActive();
    EXPECT_TRUE(form->DriveComboBox1->hasFocus());
}

TEST_F(Layout, EnterAndEscPressNoButton) {
    dir_.touch("a.txt");
    TMainForm* form = showActive();
    ModalDriver driver;  // no answers queued: any box that comes up is recorded
    // A text field, a list and a command button: even on the focused button, Return must not count
    // as a press.
    for (QWidget* w : {static_cast<QWidget*>(form->Edit1), static_cast<QWidget*>(form->FileListBox1),
                       static_cast<QWidget*>(form->AddBitBtn)}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Return);
    }
    // Gives a box or a close that was merely queued by the keys the time to happen before the
    // checks.
    QTest::qWait(50);
    EXPECT_TRUE(driver.seen().empty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(closes_->count(), 0);
}

// Both widths count the window frame.
struct WidthCase {
    int outerWidth;  // asked for
    int expected;    // kept
};

TEST_F(Layout, WindowIsKeptAtLeast480Wide) {
    const WidthCase cases[] = {{479, 480}, {480, 480}, {481, 481}, {600, 600}, {200, 480}, {10, 480}};
    TMainForm* form = showActive();
    // Zero where the window has no frame. setGeometry and minimumWidth leave the frame out, so
    // this is the difference between them and the outer widths of the cases.
    const int frameWidth = form->frameGeometry().width() - form->width();
    // Also the window's minimum size, which a window manager keeps to while the border is
    // dragged.
    EXPECT_EQ(480, form->windowHandle()->minimumWidth() + frameWidth);
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.outerWidth);
        // The position and the height change with every case as well, so that a width held at 480
        // is seen to leave the other three values as asked. The height loses 7 pixels a round.
        const QPoint at = form->geometry().topLeft() + QPoint(10, 5);
        const int height = form->height() - 7;
        form->setGeometry(QRect(at, QSize(c.outerWidth - frameWidth, height)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().width() == c.expected; }));
        EXPECT_EQ(form->frameGeometry().width(), c.expected);
        EXPECT_EQ(form->geometry().topLeft(), at);
        EXPECT_EQ(form->height(), height);
        // The file list gets what Panel2's 209 pixels and the bevel on both sides leave: at a
        // client width of 480 that is 269.
        EXPECT_EQ(form->FileListBox1->width(), form->width() - 209 - 2);
    }
}

}  // namespace
