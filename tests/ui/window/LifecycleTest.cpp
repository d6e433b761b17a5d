// The main window's first showing, the change events per action, the filter field, closing
// and the error box.
#include <algorithm>
#include <functional>
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AppError.h"
#include "ModalDriver.h"
#include "os/CurrentDir.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/MessageDlg.h"
#include "ui/controls/StringGrid.h"
#include "WindowFixture.h"

namespace {

using FirstShowing = WindowTest;
using ChangeEvents = WindowTest;
using FilterField = WindowTest;
using Closing = WindowTest;
using ErrorBox = WindowTest;

// Calls a function when its object receives a show event.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(std::function<void()> onShow) : onShow_(std::move(onShow)) {}
    // A filter runs before the window's own handling of the event. Returning false passes the
    // event on, so watching does not alter the showing.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) onShow_();
        return false;
    }

private:
    std::function<void()> onShow_;
};

// Kept in the order of the list, so comparing the result also checks the sorting and would reveal
// a name listed twice.
std::vector<std::string> entries(const TFileListBox* list) {
    std::vector<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.emplace_back(list->name(i));
    return names;
}

// Asks where the process is, independently of what the folder and file lists say. The error is not
// looked at.
std::string currentDir() {
    core::SysError err;
    return os::currentDir(err);
}

// The files are made in the order b, a, so the expected list also shows that the names are sorted.
// Until the first showing the window has read no folder: no rebuild, no entries.
TEST_F(FirstShowing, BrowserAndTableAreReadyBeforeTheWindowIsShown) {
    dir_.touch("b.txt");
    dir_.touch("a.txt");
    TMainForm* form = make();
    EXPECT_EQ(rebuilds_->count(), 0);
    EXPECT_EQ(form->FileListBox1->count(), 0);

    // One element for each change the drive selector reports, so comparing with a single false
    // checks both that there was one change and that it came before the window was visible.
    std::vector<bool> visibleAtChange;
    QObject::connect(form->DriveComboBox1, &TDriveComboBox::changed, form, [&] {
        // The native window need not exist yet at this point, so windowHandle() can be null and is
        // tested first.
        visibleAtChange.push_back(form->isVisible() || (form->windowHandle() && form->windowHandle()->isVisible()));
    });
    // These starting values are ones the checks below reject, so the test fails if the watcher is
    // not called at all.
    int rebuildsAtShow = -1;
    std::vector<std::string> listedAtShow;
    bool nativeVisibleAtShow = true;
    ShowWatcher watcher([&] {
        rebuildsAtShow = rebuilds_->count();
        listedAtShow = entries(form->FileListBox1);
        // Qt creates the native window before it sends the show event and makes it visible
        // afterwards, so the handle can be used here and must still be hidden.
        nativeVisibleAtShow = form->windowHandle()->isVisible();
    });
    form->installEventFilter(&watcher);

    form->show();
    QApplication::setActiveWindow(form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->removeEventFilter(&watcher);

    EXPECT_EQ(visibleAtChange, std::vector<bool>{false});
    EXPECT_EQ(rebuildsAtShow, 1);
    EXPECT_EQ(listedAtShow, (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_FALSE(nativeVisibleAtShow);
    // Still one: becoming visible and active after the show event added no second rebuild.
    EXPECT_EQ(rebuilds_->count(), 1);
    EXPECT_EQ(form->FileListBox1->mask(), "*.*");
    EXPECT_EQ(form->DirectoryListBox1->FolderPath(), dir_.path());
    EXPECT_EQ(form->FileListBox1->directory(), dir_.path());
    EXPECT_FALSE(form->StringGrid1->isVisible());
}

TEST_F(FirstShowing, StartFolderThatCannotBeEnteredIsReportedAtEachListing) {
    // The permission bits do not stop root, so no refusal would come up.
    if (geteuid() == 0) GTEST_SKIP() << "root enters every folder";
    dir_.mkdir("closed");
    // Entered before the permissions are taken away, since it could not be entered afterwards. A
    // process may stay in a folder that it can no longer enter.
    ASSERT_EQ(chdir((dir_ / "closed").c_str()), 0);
    ASSERT_EQ(chmod((dir_ / "closed").c_str(), 0), 0);
    ModalDriver driver;
    // One answer for the box at the first showing, one for the box that Return in the filter field
    // brings up.
    driver.then(ModalDriver::pressEnter()).then(ModalDriver::pressEnter());

    TMainForm* form = showActive();
    form->Edit1->setFocus();
    form->Edit1->setText("*.txt");
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    // Access is given back before the checks, because a failing ASSERT leaves the test at once and
    // the folder would stay closed.
    chmod((dir_ / "closed").c_str(), 0700);

    const QString refused = QString::fromUtf8("ﾌｧｲﾙへのｱｸｾｽが拒否されました.");
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen()[0].text, refused);
    EXPECT_EQ(driver.seen()[1].text, refused);
    // The refusal does not blank the browser: both lists go on naming the folder the program was
    // started in.
    EXPECT_EQ(form->FileListBox1->directory(), dir_ / "closed");
    EXPECT_EQ(form->DirectoryListBox1->FolderPath(), dir_ / "closed");
}

// On a Unix system a process can sit in a folder that has been removed. There is then no path to
// ask for, and the showing must get by with a single box.
TEST_F(FirstShowing, StartFolderDeletedIsReportedOnce) {
    dir_.mkdir("gone");
    ASSERT_EQ(chdir((dir_ / "gone").c_str()), 0);
    ASSERT_EQ(rmdir((dir_ / "gone").c_str()), 0);
    ModalDriver driver;
    driver.then(ModalDriver::pressEnter());

    showActive();

    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8("ﾌｧｲﾙが見つかりません."));
}

TEST_F(FirstShowing, CentredOnThePrimaryScreen) {
    // Known screens and where a 440 x 488 window centred on them lands.
    struct ScreenCase {
        // The size of the screen and the expected corner relative to it: on 1024 x 768, (1024 -
        // 440) / 2 = 292 and (768 - 488) / 2 = 140. The window is then widened to 480 with its
        // corner kept, so it stands 20 pixels right of true centre.
        QSize screen;
        QPoint topLeft;
    };
    const ScreenCase cases[] = {
        {{1024, 768}, {292, 140}},
        {{800, 600}, {180, 56}},
        {{800, 800}, {180, 156}},
        {{640, 480}, {100, 0}},  // the top would be negative and is raised to 0
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Stays null on a screen that is not in the table, and the test is then skipped.
    const ScreenCase* known = nullptr;
    for (const ScreenCase& c : cases) {
        if (c.screen == screen.size()) known = &c;
    }
    if (!known) GTEST_SKIP() << "no expectation for a screen of " << screen.width() << "x" << screen.height();

    TMainForm* form = showActive();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().size() == QSize(480, 488); }));
    EXPECT_EQ(form->frameGeometry().size(), QSize(480, 488));
    // The corner of the primary screen is added because that screen need not start at (0, 0) of
    // the desktop.
    EXPECT_EQ(form->frameGeometry().topLeft(), screen.topLeft() + known->topLeft);

    // Never centred again: shown anew after being hidden, it stays where it was put.
    form->move(screen.topLeft() + QPoint(3, 4));
    form->hide();
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == screen.topLeft() + QPoint(3, 4); }));
    EXPECT_EQ(form->frameGeometry().topLeft(), screen.topLeft() + QPoint(3, 4));
    // Showing the window a second time does not read the folder into the table again either.
    EXPECT_EQ(rebuilds_->count(), 1);
}

TEST_F(FirstShowing, OuterFrameIsSizedAndCentredUnderAWindowManager) {
    // The other platforms these tests may run on put no window manager's frame round the window,
    // and the frame is what is measured here.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server with a window manager";
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Centred as a 440 x 488 window, frame included, its top-left raised to 0; then widened.
    const QPoint centred =
        screen.topLeft() + QPoint(std::max(0, (screen.width() - 440) / 2), std::max(0, (screen.height() - 488) / 2));
    TMainForm* form = showActive();
    const QRect wanted(centred, QSize(480, 488));
    // Until the window manager has framed it, the bare window can stand exactly there too.
    const auto framedAsWanted = [&] {
        // A frame makes the outer rectangle differ from the inner one. Both conditions must hold
        // at the same moment, as the frame and the final position can arrive separately.
        return form->frameGeometry() != form->geometry() && form->frameGeometry() == wanted;
    };
    EXPECT_TRUE(QTest::qWaitFor(framedAsWanted));
    EXPECT_EQ(form->frameGeometry(), wanted);
    EXPECT_NE(form->frameGeometry(), form->geometry()) << "no frame: is a window manager running?";
    // The window manager is told the minimum width, frame counted, so that no drag of the
    // border, however quick, can make the window narrower.
    const QMargins frame = form->windowHandle()->frameMargins();
    // The native window's minimum leaves the frame out. With borders of 4 pixels on each side it
    // would have to be 472.
    EXPECT_EQ(480, form->windowHandle()->minimumWidth() + frame.left() + frame.right());

    // Never centred again: moved by the user, it stays where it was put.
    const QPoint elsewhere = screen.topLeft() + QPoint(7, 9);
    form->move(elsewhere);
    // The window manager carries out the move in its own time. Hiding the window before that could
    // lose the position the test wants to see kept.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == elsewhere; }));
    form->hide();
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().topLeft() == elsewhere; }));
    EXPECT_EQ(form->frameGeometry().topLeft(), elsewhere);
    EXPECT_EQ(form->frameGeometry().size(), QSize(480, 488));

    // Maximised and restored: back at the size and place it had.
    const QRect before = form->frameGeometry();
    form->showMaximized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry().width() > screen.width() / 2; }));
    form->showNormal();
    // Compares the whole rectangle, so a window restored at the right size but shifted by the
    // width of its frame fails.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->frameGeometry() == before; }));
    EXPECT_EQ(form->frameGeometry(), before);
}

TEST_F(ChangeEvents, TableIsRebuiltAsOftenAsTheBrowserReportsAChange) {
    // Two volumes of our own, each a temp folder; the window starts in the first.
    dir_.mkdir("a");
    dir_.mkdir("a/sub");
    dir_.mkdir("b");
    dir_.touch("a/one.txt");
    dir_.touch("a/sub/two.txt");
    dir_.touch("b/three.txt");
    ASSERT_EQ(chdir((dir_ / "a").c_str()), 0);
    // The window is made but not yet shown, so the two volumes are in place before the first
    // showing chooses among them.
    TMainForm* form = make();
    form->DriveComboBox1->setVolumes(
        {{dir_ / "a", os::VolumeKind::Fixed, "[a]"}, {dir_ / "b", os::VolumeKind::Fixed, "[b]"}});
    showActive();

    // Opens a folder as a user does, with the focus on the list and Return on the line. The line
    // is found by the folder it leads to, so the test depends on neither row numbers nor captions.
    // When no line matches, the failure is recorded and the test goes on.
    auto openLineLeadingTo = [form](const std::string& target) {
        TDirectoryListBox* list = form->DirectoryListBox1;
        const int lines = list->model()->rowCount();
        for (int i = 0; i < lines; ++i) {
            if (list->lineTarget(i) == target) {
                list->setFocus();
                list->setCurrentIndex(list->model()->index(i, 0));
                QTest::keyClick(list, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no line leads to " << target;
    };

    struct Action {
        const char* name;
        std::function<void()> run;
        // A running total, so the order of the actions matters. Opening a/sub takes it from 1 to
        // 2, opening the same line again leaves it at 2, and the change of drive adds three: 3 to
        // 6.
        int rebuilds;  // in all, after the action
        std::string folder;
    };
    // clang-format off
    const Action actions[] = {
        {"first showing", [] {}, 1, dir_ / "a"},
        {"opening a subfolder", [&] { openLineLeadingTo(dir_ / "a/sub"); }, 2, dir_ / "a/sub"},
        {"opening the line of the folder shown", [&] { openLineLeadingTo(dir_ / "a/sub"); }, 2,
         dir_ / "a/sub"},
        {"Enter in the filter field",
         [&] {
             // A new mask lists the files again without a change of folder, so the table is left
             // alone.
             form->Edit1->setFocus();
             form->Edit1->setText("*.txt");
             QTest::keyClick(form->Edit1, Qt::Key_Return);
         },
         2, dir_ / "a/sub"},
        {"reading the file list again", [&] { form->FileListBox1->Reread(); }, 2, dir_ / "a/sub"},
        {"opening the parent folder", [&] { openLineLeadingTo(dir_ / "a"); }, 3, dir_ / "a"},
        {"choosing the other drive",
         [&] {
             // Down in the closed selector moves from the first volume to the second and chooses
             // it at once.
             form->DriveComboBox1->setFocus();
             QTest::keyClick(form->DriveComboBox1, Qt::Key_Down);
         },
         6, dir_ / "b"},
    };
    // clang-format on
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        a.run();
        EXPECT_EQ(rebuilds_->count(), a.rebuilds);
        // The process, the folder list and the file list must name the same folder after every
        // action; one of them lagging behind would make file names relative to the wrong place.
        EXPECT_EQ(currentDir(), a.folder);
        EXPECT_EQ(form->DirectoryListBox1->FolderPath(), a.folder);
        EXPECT_EQ(form->FileListBox1->directory(), a.folder);
    }
    // The mask typed in a/sub outlives the return to the parent and the change of drive, and
    // three.txt passes it.
    EXPECT_EQ(form->FileListBox1->mask(), "*.txt");
    EXPECT_EQ(entries(form->FileListBox1), std::vector<std::string>{"three.txt"});
}

TEST_F(ChangeEvents, ADriveThatCannotBeEnteredIsReportedAndChangesNothing) {
    dir_.mkdir("a");
    dir_.mkdir("b");
    dir_.touch("a/one.txt");
    ASSERT_EQ(chdir((dir_ / "a").c_str()), 0);
    TMainForm* form = make();
    form->DriveComboBox1->setVolumes(
        {{dir_ / "a", os::VolumeKind::Fixed, "[a]"}, {dir_ / "b", os::VolumeKind::Removable, ""}});
    showActive();
    // Removed after the showing, so the selector still offers the volume and the failure comes up
    // when it is chosen.
    ASSERT_EQ(rmdir((dir_ / "b").c_str()), 0);  // the medium is gone

    ModalDriver driver;
    driver.then(ModalDriver::pressEnter());
    form->DriveComboBox1->setFocus();
    QTest::keyClick(form->DriveComboBox1, Qt::Key_Down);
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8("ﾌｧｲﾙが見つかりません."));
    // The selector shows the drive chosen; everything else stays on the former folder.
    EXPECT_EQ(form->DriveComboBox1->currentIndex(), 1);
    // The one rebuild is that of the first showing: the failed change must be reported before the
    // table, the current directory or the lists are touched.
    EXPECT_EQ(rebuilds_->count(), 1);
    EXPECT_EQ(currentDir(), dir_ / "a");
    EXPECT_EQ(form->DirectoryListBox1->FolderPath(), dir_ / "a");
    EXPECT_EQ(entries(form->FileListBox1), std::vector<std::string>{"one.txt"});
}

TEST_F(FilterField, EnterMakesTheFieldsTextTheMask) {
    dir_.touch("a.txt");
    dir_.touch("b.doc");
    dir_.touch("c.TXT");
    dir_.touch("d");
    struct KeyCase {
        // Put into the field as its whole text before the key is pressed.
        const char* typed;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* mask;  // in force afterwards
        std::vector<std::string> listed;
    };
    // The rows build on each other: in the second, the letter typed leaves the mask of the first
    // in force. Return and the keypad's Enter both count, with the modifiers tried here too. The
    // lists show that case is ignored, that a semicolon separates two masks and that *.* also
    // takes d, a name without a period.
    const KeyCase cases[] = {
        {"*.txt", Qt::Key_Return, Qt::NoModifier, "*.txt", {"a.txt", "c.TXT"}},
        {"*.doc", Qt::Key_A, Qt::NoModifier, "*.txt", {"a.txt", "c.TXT"}},  // typing alone
        {"*.doc", Qt::Key_Return, Qt::ShiftModifier, "*.doc", {"b.doc"}},
        {"d;*.doc", Qt::Key_Enter, Qt::KeypadModifier, "d;*.doc", {"b.doc", "d"}},
        {"*.*", Qt::Key_Return, Qt::ControlModifier, "*.*", {"a.txt", "b.doc", "c.TXT", "d"}},
        {"ｶﾅ*", Qt::Key_Return, Qt::AltModifier, "ｶﾅ*", {}},
    };
    TMainForm* form = showActive();
    form->Edit1->setFocus();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.typed);
        form->Edit1->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(form->Edit1, c.key, c.modifiers);
        EXPECT_EQ(form->FileListBox1->mask(), c.mask);
        EXPECT_EQ(entries(form->FileListBox1), c.listed);
    }
    // Just the first showing: no change of mask rebuilds the table.
    EXPECT_EQ(rebuilds_->count(), 1);
}

// Ways of closing the window, each as a user would.
struct CloseCase {
    const char* name;
    // Called from inside the running event loop with the window of the test.
    std::function<void(TMainForm*)> close;
};

// GoogleTest finds this function by its name and argument type and prints the case by name in its
// messages, instead of as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosingBy : public WindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingBy, RunsFormCloseOnceAndEndsTheLoopWithCodeZero) {
    dir_.touch("a.txt");
    TMainForm* form = showActive();
    // The bitmaps are shared by the whole program. At least one must be held before closing, or
    // finding none afterwards would prove nothing.
    auto held = [](const IconBitmap& bitmap) { return bitmap != nullptr; };
    ASSERT_TRUE(std::any_of(IconBitmaps.begin(), IconBitmaps.end(), held));
    // Due at once, but a timer fires from the event loop, so the window is closed after exec() has
    // started. Closed earlier, it could not end a loop that was not yet running.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, form, [form] { GetParam().close(form); });
    closer.start(0);
    QTimer watchdog;  // a loop that did not end fails the test instead of hanging
    watchdog.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        // Ends the loop with a code other than the 0 expected of a proper close.
        QCoreApplication::exit(1);
    });
    watchdog.start(10000);

    const int rc = QApplication::exec();

    EXPECT_FALSE(timedOut);
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(closes_->count(), 1);
    EXPECT_TRUE(std::none_of(IconBitmaps.begin(), IconBitmaps.end(), held));
    // Asked to close again, the window does not run the close handler again.
    form->close();
    EXPECT_EQ(closes_->count(), 1);
}

// Two ways through the Close button, one through the native window and one through the widget. The
// last argument turns each name into part of the test's name, which GoogleTest limits to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Window, ClosingBy,
    ::testing::Values(CloseCase{"CloseButton", [](TMainForm* f) { QTest::mouseClick(f->BitBtn1, Qt::LeftButton); }},
                      CloseCase{"CloseButtonByKeyboard",
                                [](TMainForm* f) {
                                    // Space presses a focused button; the click on the line above
                                    // it in this list goes by the mouse.
                                    f->BitBtn1->setFocus();
                                    QTest::keyClick(f->BitBtn1, Qt::Key_Space);
                                }},
                      CloseCase{"CloseBox", [](TMainForm* f) { f->windowHandle()->close(); }},
                      CloseCase{"CloseCall", [](TMainForm* f) { f->close(); }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// A period is added when the last character sorts above it. So '/' , the next character after '.',
// gets one, while '!', ')' and the period itself do not, and an empty text stays empty.
TEST_F(ErrorBox, TextFollowsThePeriodRule) {
    struct ErrorCase {
        const char* message;
        const char* shown;
    };
    const ErrorCase cases[] = {
        {"ﾌｧｲﾙが見つかりません", "ﾌｧｲﾙが見つかりません."},
        {"I/O ｴﾗｰ (21)", "I/O ｴﾗｰ (21)"},  // ')' sorts below '.'
        {"abc", "abc."},
        {"abc.", "abc."},
        {"a/", "a/."},
        {"a!", "a!"},
        {"", ""},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.message);
        bool iconShown = false;
        int buttons = 0;
        ModalDriver driver;
        // Runs while the box is open, which is the one time its labels and buttons can be
        // examined. The answer has to come last because it closes the box.
        driver.then([&](QWidget* box) {
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->pixmap().isNull()) iconShown = true;
            }
            buttons = static_cast<int>(box->findChildren<QAbstractButton*>().size());
            ModalDriver::pressEnter()(box);
        });
        // The box is modal: this call returns after the driver has answered it, so the results are
        // ready on the next line.
        reportErrors([&] { throw AppError(c.message); });
        // An ASSERT, since the lines below index the first box.
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_TRUE(driver.seen()[0].answered);
        EXPECT_EQ(driver.seen()[0].title, applicationTitle());
        EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8(c.shown));
        EXPECT_TRUE(iconShown);
        EXPECT_EQ(buttons, 1);
    }
}

TEST_F(ErrorBox, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
    // The folder shown is removed; Enter with a new mask cannot list it.
    dir_.mkdir("shown");
    dir_.touch("shown/a.txt");
    // Entered before the window is made, so that the window starts in this folder.
    ASSERT_EQ(0, chdir((dir_ / "shown").c_str()));
    TMainForm* form = showActive();
    ASSERT_EQ(form->FileListBox1->count(), 1);
    // The file goes first because rmdir removes empty folders only.
    ASSERT_EQ(0, unlink((dir_ / "shown/a.txt").c_str()));
    ASSERT_EQ(0, rmdir((dir_ / "shown").c_str()));

    ModalDriver driver;
    driver.then(ModalDriver::pressEnter());
    form->Edit1->setFocus();
    form->Edit1->setText("*.txt");
    QTest::keyClick(form->Edit1, Qt::Key_Return);
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].title, applicationTitle());
    EXPECT_EQ(driver.seen()[0].text, QString::fromUtf8("ﾌｧｲﾙが見つかりません."));
    // The list kept its entry, the new mask is in force all the same, and input goes on.
    EXPECT_EQ(form->FileListBox1->count(), 1);
    EXPECT_EQ(form->FileListBox1->mask(), "*.txt");
    // Typed at the end of the text, so the field reads *.txtxy if it still takes input after the
    // box has closed.
    QTest::keyClicks(form->Edit1, "xy");
    EXPECT_EQ(form->Edit1->text(), "*.txtxy");
    EXPECT_TRUE(form->isVisible());
}

TEST(Application, TitleIsTheProgramsFileName) {
    // The expected text is the name of this test program, so renaming its executable means
    // changing it here.
    EXPECT_EQ(applicationTitle(), "test_window");
}

}  // namespace
