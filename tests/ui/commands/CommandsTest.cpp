// The Add and Change commands driven through the real main window: every modal answered
// as a user would, the results checked on disk, in the file list and in the texts shown.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include "CommandWindow.h"
#include "core/Texts.h"
#include "ModalDriver.h"
#include "TempDir.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/MessageDlg.h"
#include "ui/ExtSet.h"

namespace {

using Names = std::vector<std::string>;

const QString Cancel = QString::fromUtf8(texts::CancelCaption);

// A folder of its own inside a temp folder, named with a period and ending in a
// double-byte character, and the main window opened on it.
class Scene {
public:
    // folder is computed from tmp, so tmp must stay declared before it. The subfolder exists from
    // here on, ready for files and for the window.
    explicit Scene(const std::string& sub = "my.資料") : folder(tmp / sub) { tmp.mkdir(sub); }

    void file(const std::string& name, const std::string& content) const { writeFile(folder + "/" + name, content); }
    // Files of the given names and contents.
    void files(std::initializer_list<std::pair<std::string, std::string>> named) const {
        for (const auto& [name, content] : named) file(name, content);
    }
    std::string read(const std::string& name) const { return contentOf(folder + "/" + name); }
    Names names() const { return namesIn(folder); }
    QString shownPath(const std::string& name) const { return QString::fromUtf8(folder + "/" + name); }

    // Files a test wants listed from the start are made before this call. The spy is attached once
    // the window stands, so the listing made while opening it is not counted.
    CommandWindow& open() {
        window = std::make_unique<CommandWindow>(folder);
        listed = std::make_unique<QSignalSpy>(window->form().FileListBox1->model(), &QAbstractItemModel::modelReset);
        return *window;
    }
    // Listings of the file list since the window was opened: each shows the list anew.
    int listings() const { return static_cast<int>(listed->count()); }

    // Members are destroyed from the last to the first: the spy, then the window, which leaves the
    // folder, and the temp folder at the very end. A different order would delete the folder under
    // an open window.
    TempDir tmp;
    std::string folder;
    std::unique_ptr<CommandWindow> window;
    std::unique_ptr<QSignalSpy> listed;
};

// Gives an empty string when path is not a link or cannot be read. readlink writes no terminator,
// so the length comes from its result.
std::string linkTarget(const std::string& path) {
    char buf[256] = {};
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

void press(CommandWindow& window, bool change) {
    if (change)
        window.pressChange();
    else
        window.pressAdd();
}

// With nothing selected, a warning takes the place of the extension dialog. The unchanged listing
// count shows that the command stopped there and did not read the folder again.
TEST(Commands, NoSelectionWarnsOnly) {
    for (bool change : {false, true}) {
        SCOPED_TRACE(change ? "Change" : "Add");
        Scene scene;
        scene.file("a.txt", "A");
        CommandWindow& window = scene.open();
        const int listingsBefore = scene.listings();
        ModalDriver driver;
        driver.then(ModalDriver::pressEnter());
        press(window, change);
        expectBoxes(driver, {{texts::WarningTitle, QString::fromUtf8(texts::NoSelection)}});
        EXPECT_EQ(scene.listings(), listingsBefore);
        EXPECT_EQ(window.listed(), Names{"a.txt"});
        EXPECT_EQ(scene.names(), Names{"a.txt"});
    }
}

// Backing out at either box must leave the files, the list and the selection as they were. This
// differs from a batch that ran, after which nothing is selected.
TEST(Commands, RefusedDialogOrConfirmationChangesNothing) {
    struct Case {
        const char* name;
        ModalDriver::Answer dialog;
        ModalDriver::Answer confirmation;  // none: the dialog already refused
    };
    // Three ways to refuse the dialog and three to refuse the confirmation, each run with both
    // commands, make twelve scenes.
    const Case cases[] = {
        {"DialogCancel",
         [](QWidget* modal) {
             // An extension is typed before each refusal, so a command that went on regardless
             // would leave a trace on disk, such as a.txt.bak or a.bak.
             typeText(modal->focusWidget(), "bak");
             ModalDriver::clickButton(Cancel)(modal);
         },
         nullptr},
        {"DialogEsc", answer::typeAndKey("bak", Qt::Key_Escape), nullptr},
        {"DialogCloseBox", answer::typeAndClose("bak"), nullptr},
        {"ConfirmCancel", ModalDriver::typeAndEnter("bak"), ModalDriver::clickButton(Cancel)},
        {"ConfirmEsc", ModalDriver::typeAndEnter("bak"), ModalDriver::pressEscape()},
        {"ConfirmCloseBox", ModalDriver::typeAndEnter("bak"), ModalDriver::closeBox()},
    };
    for (const Case& c : cases) {
        for (bool change : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (change ? " Change" : " Add"));
            Scene scene;
            scene.files({{"a.txt", "A"}, {"b.txt", "B"}, {"c.txt", "C"}});
            CommandWindow& window = scene.open();
            window.select({"a.txt", "c.txt"});
            const int listingsBefore = scene.listings();
            ModalDriver driver;
            driver.then(c.dialog);
            // A refused dialog gets no second answer, since no confirmation may follow it.
            if (c.confirmation) driver.then(c.confirmation);
            press(window, change);
            EXPECT_TRUE(driver.finished());
            if (c.confirmation)
                expectBoxes(driver, {dialogBox(), confirmBox(change)});
            else
                expectBoxes(driver, {dialogBox()});
            EXPECT_EQ(scene.names(), (Names{"a.txt", "b.txt", "c.txt"}));
            EXPECT_EQ(scene.listings(), listingsBefore);
            // The entries at 0 and 2, a.txt and c.txt, are still selected, and b.txt between them
            // is still not.
            EXPECT_EQ(window.selected(), 2);
            EXPECT_TRUE(window.form().FileListBox1->selected(0));
            EXPECT_FALSE(window.form().FileListBox1->selected(1));
            EXPECT_TRUE(window.form().FileListBox1->selected(2));
        }
    }
}

// The first run types text and leaves with Escape; the second would find that text if the dialog
// were kept and shown again.
TEST(Commands, FreshDialogOwnedByTheWindowEachRun) {
    Scene scene;
    scene.file("a.txt", "A");
    CommandWindow& window = scene.open();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        window.select({"a.txt"});
        // These start with values the checks below do not accept, so an answer that never ran is
        // noticed.
        QWidget* owner = nullptr;
        int tagAtOpen = -1;
        QString textAtOpen = "unset";
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            // A modal of another type gives null here. The ASSERT then leaves only this lambda,
            // and the checks after the press fail on the starting values.
            auto* form = qobject_cast<TExtForm*>(modal);
            ASSERT_NE(form, nullptr);
            owner = form->parentWidget();
            tagAtOpen = form->Tag;
            textAtOpen = form->ExtEdit->text();
            typeText(form->ExtEdit, "typed");
            QTest::keyClick(form->ExtEdit, Qt::Key_Escape);
        });
        window.pressAdd();
        EXPECT_EQ(owner, &window.form());
        EXPECT_EQ(tagAtOpen, 0);
        EXPECT_EQ(textAtOpen, "");
        // Released by the command once read.
        EXPECT_TRUE(window.form().findChildren<TExtForm*>().isEmpty());
    }
    EXPECT_EQ(scene.names(), Names{"a.txt"});
}

// One file name and typed extension, with the name each command must leave on disk.
struct NameCase {
    const char* name;
    QString ext;
    const char* added;
    const char* changed;
};

TEST(Commands, NewNamesOnDisk) {
    // Add puts a period and the extension after the whole name; Change first cuts the name at its
    // last period. So a.b.c with d becomes a.b.c.d or a.b.d, and README, having no period, becomes
    // README.txt both ways. The extension is taken as typed: an empty one still leaves the period
    // (x.), .jpg gives two periods, and spaces stay.
    const NameCase cases[] = {
        {"report.txt", "bak", "report.txt.bak", "report.bak"},
        {"README", "txt", "README.txt", "README.txt"},
        {"a.b.c", "d", "a.b.c.d", "a.b.d"},
        {"x.txt", "", "x.txt.", "x."},
        {"x.txt", ".jpg", "x.txt..jpg", "x..jpg"},
        {"x.txt", " b k ", "x.txt. b k ", "x. b k "},
        {"ends.", "z", "ends..z", "ends.z"},
        {"日本語.テキスト", QStringLiteral("ﾃｷｽﾄ"), "日本語.テキスト.ﾃｷｽﾄ", "日本語.ﾃｷｽﾄ"},
    };
    for (const NameCase& c : cases) {
        for (bool change : {false, true}) {
            const std::string expected = change ? c.changed : c.added;
            SCOPED_TRACE(std::string(c.name) + " [" + c.ext.toStdString() + "] " + (change ? "Change" : "Add"));
            Scene scene;
            // The content is checked again under the new name, which shows that the file was
            // renamed and not made afresh.
            scene.file(c.name, "content of the file");
            scene.file("other.txt", "not selected");
            CommandWindow& window = scene.open();
            window.select({c.name});
            const int listingsBefore = scene.listings();
            ModalDriver driver;
            // The extension goes in key by key, so the edit field's own handling of kana and
            // spaces is tested too.
            driver.then(answer::typeAndKey(c.ext, Qt::Key_Return)).then(ModalDriver::clickButton("OK"));
            press(window, change);
            expectBoxes(driver, {dialogBox(), confirmBox(change)});
            Names want{expected, "other.txt"};
            // The new name may sort before or after other.txt (README.txt before, x. after), so
            // the expected names are sorted like those read from disk.
            std::sort(want.begin(), want.end());
            EXPECT_EQ(scene.names(), want);
            EXPECT_EQ(scene.read(expected), "content of the file");
            EXPECT_EQ(scene.read("other.txt"), "not selected");
            // What counts is that the list was read again, not how many times.
            EXPECT_GT(scene.listings(), listingsBefore);
            Names listed = window.listed();
            // This test does not depend on the order in which the list shows its entries.
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, want);
            EXPECT_EQ(window.selected(), 0);
        }
    }
}

// README is tried first and would become README.txt, which still exists, so it fails with an error
// box. Then README.txt moves to README.txt.txt and the name README wanted is free. README must
// nevertheless keep its name: the batch makes a single attempt per selected file.
TEST(Commands, NameMadeInTheBatchIsNotTakenUpAgain) {
    Scene scene;
    scene.file("README", "plain");
    scene.file("README.txt", "text");
    CommandWindow& window = scene.open();
    window.select({"README", "README.txt"});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("txt")).then(ModalDriver::pressEnter()).then(ModalDriver::pressEnter());
    window.pressAdd();
    expectBoxes(driver, {dialogBox(), confirmBox(false), errorBox(scene.shownPath("README"))});
    // expectBoxes can return early without ending this test, so the count is checked again before
    // the third box is read.
    ASSERT_EQ(driver.seen().size(), 3u);
    // The message is spelled out here instead of being built by failureText, so a change in the
    // program's texts shows up.
    EXPECT_EQ(driver.seen()[2].text, QString::fromUtf8("ﾌｧｲﾙ" + scene.folder + "/READMEが変更できませんでした。"));
    EXPECT_EQ(scene.names(), (Names{"README", "README.txt.txt"}));
    EXPECT_EQ(scene.read("README"), "plain");
    EXPECT_EQ(scene.read("README.txt.txt"), "text");
    EXPECT_EQ(window.selected(), 0);
}

// Whatever already holds the new name, the rename must fail, report the source file and leave both
// entries as they were.
TEST(Commands, TakenTargetIsNeverReplaced) {
    enum class Kind { File, Folder, DanglingLink, LinkToFile };
    struct Case {
        const char* name;
        bool change;
        const char* target;
        Kind kind;
    };
    // The target follows from the command: with bak, Add aims at a.txt.bak and Change at a.bak.
    const Case cases[] = {
        {"AddOntoFile", false, "a.txt.bak", Kind::File},
        {"AddOntoFolder", false, "a.txt.bak", Kind::Folder},
        {"AddOntoDanglingLink", false, "a.txt.bak", Kind::DanglingLink},
        {"ChangeOntoFile", true, "a.bak", Kind::File},
        {"ChangeOntoFolder", true, "a.bak", Kind::Folder},
        {"ChangeOntoLinkToFile", true, "a.bak", Kind::LinkToFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.file("a.txt", "source");
        const std::string target = scene.folder + "/" + c.target;
        switch (c.kind) {
        case Kind::File: scene.file(c.target, "target"); break;
        case Kind::Folder:
            ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
            // A file inside lets the test see that the folder was neither replaced nor emptied.
            scene.file(std::string(c.target) + "/inner", "inside");
            break;
        // The link points to nothing, so a check that follows links would take the name for free;
        // the entry is there all the same.
        case Kind::DanglingLink: ASSERT_EQ(::symlink("nowhere", target.c_str()), 0); break;
        case Kind::LinkToFile:
            scene.file("linked", "linked content");
            // The link is relative and resolves within the scene's folder, to the file made just
            // above.
            ASSERT_EQ(::symlink("linked", target.c_str()), 0);
            break;
        }
        // Taken after the target is made and before the window opens, so it holds the source, the
        // target and, for LinkToFile, the linked file.
        const Names before = scene.names();
        CommandWindow& window = scene.open();
        window.select({"a.txt"});
        ModalDriver driver;
        driver.then(ModalDriver::typeAndEnter("bak"))
            .then(ModalDriver::clickButton("OK"))
            .then(ModalDriver::clickButton("OK"));
        press(window, c.change);
        expectBoxes(driver, {dialogBox(), confirmBox(c.change), errorBox(scene.shownPath("a.txt"))});
        EXPECT_EQ(scene.names(), before);
        EXPECT_EQ(scene.read("a.txt"), "source");
        // Equal names alone would not reveal a replaced target, so its content or link text is
        // compared for each kind.
        switch (c.kind) {
        case Kind::File: EXPECT_EQ(scene.read(c.target), "target"); break;
        case Kind::Folder: EXPECT_EQ(scene.read(std::string(c.target) + "/inner"), "inside"); break;
        case Kind::DanglingLink:
            EXPECT_EQ(linkTarget(target), "nowhere");
            EXPECT_FALSE(scene.tmp.exists("my.資料/nowhere"));  // nothing went through the link
            break;
        case Kind::LinkToFile:
            // Both the link and the file behind it have to be intact: a rename over the link would
            // lose the first, a write through it would change the second.
            EXPECT_EQ(linkTarget(target), "linked");
            EXPECT_EQ(scene.read("linked"), "linked content");
            break;
        }
        EXPECT_EQ(window.selected(), 0);
    }
}

// Three of the four targets are taken, and their error boxes are closed by Escape, the close box
// and Enter. None of these may act as a cancel: d.txt comes last and must still be renamed.
TEST(Commands, BatchGoesOnHoweverErrorBoxesAreClosed) {
    Scene scene;
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt"}) scene.file(n, std::string("old ") + n);
    for (const char* n : {"a.txt.bak", "b.txt.bak", "c.txt.bak"}) scene.file(n, "taken");
    CommandWindow& window = scene.open();
    window.select({"a.txt", "b.txt", "c.txt", "d.txt"});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak"))
        .then(ModalDriver::clickButton("OK"))
        .then(ModalDriver::pressEscape())
        .then(ModalDriver::closeBox())
        .then(ModalDriver::pressEnter());
    window.pressAdd();
    // Five boxes in all: the dialog, the confirmation and one error for each taken target, in the
    // order of the list.
    expectBoxes(driver, {dialogBox(), confirmBox(false), errorBox(scene.shownPath("a.txt")),
                         errorBox(scene.shownPath("b.txt")), errorBox(scene.shownPath("c.txt"))});
    // Only d.txt has changed its name; the other three stay beside the files that blocked them.
    EXPECT_EQ(scene.names(), (Names{"a.txt", "a.txt.bak", "b.txt", "b.txt.bak", "c.txt", "c.txt.bak", "d.txt.bak"}));
    EXPECT_EQ(scene.read("d.txt.bak"), "old d.txt");
    EXPECT_EQ(scene.read("c.txt.bak"), "taken");
    EXPECT_EQ(window.selected(), 0);
}

// Even with no file renamed, the batch ends by reading the folder again, which also clears the
// selection.
TEST(Commands, ListReadAgainWhenEveryRenameFails) {
    Scene scene;
    scene.files({{"a.txt", "A"}, {"a.bak", "taken a"}, {"b.txt", "B"}, {"b.bak", "taken b"}});
    CommandWindow& window = scene.open();
    window.select({"a.txt", "b.txt"});
    const int listingsBefore = scene.listings();
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak"))
        .then(ModalDriver::pressEnter())
        .then(ModalDriver::pressEnter())
        .then(ModalDriver::pressEnter());
    window.pressChange();
    expectBoxes(driver, {dialogBox(), confirmBox(true), errorBox(scene.shownPath("a.txt")),
                         errorBox(scene.shownPath("b.txt"))});
    EXPECT_EQ(scene.names(), (Names{"a.bak", "a.txt", "b.bak", "b.txt"}));
    EXPECT_EQ(scene.read("a.bak"), "taken a");
    EXPECT_GT(scene.listings(), listingsBefore);
    EXPECT_EQ(window.selected(), 0);
    // Both sources and both blocking files are listed, as no mask is set.
    EXPECT_EQ(window.listed().size(), 4u);
}

// The list is read again under the mask in force: a.bak no longer matches *.txt and drops out,
// though it is on disk.
TEST(Commands, RenamedFileLeavesTheListUnderTheMask) {
    Scene scene;
    scene.file("a.txt", "A");
    scene.file("b.txt", "B");
    CommandWindow& window = scene.open();
    window.form().FileListBox1->setMask("*.txt");
    window.select({"a.txt"});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak")).then(ModalDriver::pressEnter());
    window.pressChange();
    expectBoxes(driver, {dialogBox(), confirmBox(true)});
    EXPECT_EQ(scene.names(), (Names{"a.bak", "b.txt"}));
    EXPECT_EQ(window.listed(), Names{"b.txt"});
    EXPECT_EQ(window.selected(), 0);
}

TEST(Commands, ExtensionThatWouldLeaveTheFolderIsReported) {
    struct Case {
        const char* name;
        QString ext;
        const char* wouldBe;  // what a rename by the C string would have made
    };
    // Add makes a.txt.x/y of the first, which as a path means y inside the folder a.txt.x. In the
    // second, a C string ends at the NUL, so a.txt.b would be made and the k lost. Both must end
    // in an error box instead.
    const Case cases[] = {
        {"Slash", "x/y", "a.txt.x/y"},
        {"Nul", QString("b") + QChar(0) + "k", "a.txt.b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.file("a.txt", "A");
        scene.tmp.mkdir("my.資料/a.txt.x");  // a folder the slash would lead into
        CommandWindow& window = scene.open();
        window.select({"a.txt"});
        ModalDriver driver;
        // A copy for the answer to capture by value.
        const QString ext = c.ext;
        driver
            .then([ext](QWidget* modal) {
                auto* form = qobject_cast<TExtForm*>(modal);
                ASSERT_NE(form, nullptr);
                form->ExtEdit->setText(ext);  // a NUL cannot be typed: set as pasted
                form->BitBtn1->click();
            })
            .then(ModalDriver::pressEnter())
            .then(ModalDriver::pressEnter());
        window.pressAdd();
        expectBoxes(driver, {dialogBox(), confirmBox(false), errorBox(scene.shownPath("a.txt"))});
        // The file is still there under its old name, next to the folder made above.
        EXPECT_EQ(scene.names(), (Names{"a.txt", "a.txt.x"}));
        // The file has not been moved into the folder under the name y.
        EXPECT_EQ(namesIn(scene.folder + "/a.txt.x"), Names{});
        EXPECT_FALSE(scene.tmp.exists(std::string("my.資料/") + c.wouldBe));
        EXPECT_EQ(scene.read("a.txt"), "A");
        EXPECT_EQ(window.selected(), 0);
    }
}

// Changing a.txt to txt gives a.txt again. The new name exists, but it is the file itself, so no
// error box appears; the list is still read again and the selection cleared.
TEST(Commands, SameNameCountsAsDone) {
    Scene scene;
    scene.file("a.txt", "A");
    CommandWindow& window = scene.open();
    window.select({"a.txt"});
    const int listingsBefore = scene.listings();
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("txt")).then(ModalDriver::pressEnter());
    window.pressChange();
    expectBoxes(driver, {dialogBox(), confirmBox(true)});
    EXPECT_EQ(scene.names(), Names{"a.txt"});
    EXPECT_EQ(scene.read("a.txt"), "A");
    EXPECT_GT(scene.listings(), listingsBefore);
    EXPECT_EQ(window.selected(), 0);
}

TEST(Commands, ShiftJisNamesRenamedByTheirBytes) {
    // These bytes are not valid UTF-8, so a name passed through a Unicode string without care
    // would not come back the same. The test finds, renames and reads the files by the bytes
    // themselves.
    const std::string test = "\x83\x65\x83\x58\x83\x67";  // テスト in Shift-JIS
    const std::string free = test + ".txt";
    const std::string taken = test + "\x82\x51.txt";  // テスト２.txt
    Scene scene;
    // The first file's new name is free; the second one's is taken by the third file. One batch
    // thus covers both a rename and a refusal.
    scene.file(free, "free");
    scene.file(taken, "taken source");
    scene.file(taken + ".bak", "taken target");
    CommandWindow& window = scene.open();
    window.select({free, taken});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak")).then(ModalDriver::pressEnter()).then(ModalDriver::pressEnter());
    window.pressAdd();
    // The error box shows the name decoded into readable characters, while the names on disk are
    // compared as bytes.
    expectBoxes(driver, {dialogBox(), confirmBox(false),
                         errorBox(QString::fromUtf8(scene.folder) + QStringLiteral("/テスト２.txt"))});
    Names want{free + ".bak", taken, taken + ".bak"};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(scene.names(), want);
    EXPECT_EQ(scene.read(free + ".bak"), "free");
    EXPECT_EQ(scene.read(taken), "taken source");
    EXPECT_EQ(scene.read(taken + ".bak"), "taken target");
}

TEST(Commands, NameOverTheLimitIsReported) {
    // With .bak added the name would have 259 bytes, which the file system refuses.
    const std::string longName = std::string(251, 'n') + ".txt";  // 255 bytes, the most allowed
    Scene scene;
    scene.file(longName, "long");
    scene.file("short.txt", "short");
    CommandWindow& window = scene.open();
    // The short name goes into the same batch to show that the refusal does not stop the files
    // after it.
    window.select({longName, "short.txt"});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak")).then(ModalDriver::pressEnter()).then(ModalDriver::pressEnter());
    window.pressAdd();
    expectBoxes(driver, {dialogBox(), confirmBox(false), errorBox(scene.shownPath(longName))});
    EXPECT_EQ(scene.names(), (Names{longName, "short.txt.bak"}));
    EXPECT_EQ(scene.read(longName), "long");
}

// The process's current directory follows the folder when it is moved, while its old path leads
// nowhere or to another folder. Renaming relative to the one would change the moved files, and
// renaming by the other could change the wrong ones; neither may happen.
TEST(Commands, FolderMovedAwayDuringTheConfirmationHasEveryFileReportedAndNothingRenamed) {
    // While the confirmation is up, the folder listed moves away; its path is left empty, or
    // becomes a link to another folder holding files of the same names.
    struct Case {
        const char* name;
        bool linkToOther;
        std::size_t boxes;  // the dialog, the confirmation, a box a file, and the reading again's
    };
    // Two boxes before the batch and two errors make four. With the path gone, reading the list
    // again fails as well and adds a fifth.
    const Case cases[] = {{"gone", false, 5}, {"swappedForALinkToAnother", true, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.files({{"a.txt", "A"}, {"b.txt", "B"}});
        const std::string other = scene.tmp / "other";
        scene.tmp.mkdir("other");
        // The names are the same as in the listed folder, so a rename through the link would find
        // files to work on and succeed.
        for (const char* name : {"a.txt", "b.txt"}) writeFile(other + "/" + name, "other");
        CommandWindow& window = scene.open();
        window.select({"a.txt", "b.txt"});
        const std::string movedTo = scene.tmp / "moved";
        ModalDriver driver;
        driver.then(ModalDriver::typeAndEnter("bak"))
            .then([&](QWidget* modal) {
                // The move comes after the files were selected and before the confirmation is
                // accepted, so the batch starts with a list that no longer fits the path.
                ASSERT_EQ(::rename(scene.folder.c_str(), movedTo.c_str()), 0);
                if (c.linkToOther) {
                    ASSERT_EQ(::symlink(other.c_str(), scene.folder.c_str()), 0);
                }
                ModalDriver::pressEnter()(modal);
            })
            .closeTheRest();
        window.pressAdd();
        const auto& seen = driver.seen();
        // Ends the test on a wrong count, which keeps the indexes below in range; seen[4] exists
        // only when the path is gone.
        ASSERT_EQ(seen.size(), c.boxes);
        EXPECT_EQ(seen[2].title, QString::fromUtf8(texts::ErrorTitle));
        // The errors name the files by the path that was listed, not by where the folder is now.
        EXPECT_EQ(seen[2].text, failureText(scene.shownPath("a.txt")));
        EXPECT_EQ(seen[3].title, QString::fromUtf8(texts::ErrorTitle));
        EXPECT_EQ(seen[3].text, failureText(scene.shownPath("b.txt")));
        if (!c.linkToOther) {
            // Reading the list again fails too: the error box, then the window goes on.
            EXPECT_EQ(seen[4].title, applicationTitle());
            EXPECT_EQ(seen[4].text, QString::fromUtf8(texts::ErrFileNotFound) + ".");
        }
        // Neither the moved folder nor the one behind the link has gained a .bak name.
        EXPECT_EQ(namesIn(movedTo), (Names{"a.txt", "b.txt"}));
        EXPECT_EQ(namesIn(other), (Names{"a.txt", "b.txt"}));
    }
}

}  // namespace
