// The folder list on real folders: its lines, opening lines by call, key and mouse, and a
// folder that is gone by the time it is opened.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/AppError.h"
#include "os/CurrentDir.h"
#include "TempDir.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/FileListBox.h"

namespace {

// The current directory, as the main window reads it before the first showing.
std::string currentFolder() {
    core::SysError err;
    return os::currentDir(err);
}

using Picture = TDirectoryListBox::Picture;

// One row of the folder list as the tests compare it. The defaulted equality covers text, picture
// and level, so two whole vectors of rows can be compared at once, order included.
struct Line {
    QString text;
    Picture picture;
    int level;
    bool operator==(const Line&) const = default;
};

std::vector<Line> linesOf(const TDirectoryListBox& list) {
    std::vector<Line> lines;
    for (int i = 0; i < list.lineCount(); ++i)
        lines.push_back({list.lineText(i), list.linePicture(i), list.lineLevel(i)});
    return lines;
}

// Names come in list order, so a comparison with an expected vector checks the order too.
std::vector<std::string> filesOf(const TFileListBox& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) names.emplace_back(list.name(i));
    return names;
}

// Asks the system rather than the list, so a test can tell that the process itself moved and not
// just the path on show. A failed call gives an empty string, which matches no folder.
std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The lines from the root down to path, path itself with the current mark.
std::vector<Line> pathLines(const std::string& path) {
    // The root row stands at level 0 and each component below it is one level deeper: "/tmp/x"
    // gives "/" at 0, "tmp" at 1 and "x" at 2. For "/" alone the loop never runs and the root row
    // itself gets the current mark.
    std::vector<Line> lines{{"/", Picture::Open, 0}};
    int level = 0;
    for (size_t start = 1; start < path.size();) {
        size_t end = path.find('/', start);
        // The last component has no slash after it. Taking the end of the path here puts the next
        // start past the size, which ends the loop.
        if (end == std::string::npos) end = path.size();
        lines.push_back({QString::fromStdString(path.substr(start, end - start)), Picture::Open, ++level});
        start = end + 1;
    }
    lines.back().picture = Picture::Current;
    return lines;
}

// Searches from the bottom, because subfolder rows come after the path rows: if a folder in the
// temp path had the same name as a subfolder, the subfolder is found. Gives -1 when no row
// matches.
int lineOf(const TDirectoryListBox& list, const QString& text) {
    for (int i = list.lineCount() - 1; i >= 0; --i)
        if (list.lineText(i) == text) return i;
    return -1;
}

// A folder list linked to a file list, started in <temp>/top/mid.
class DirectoryListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.mkdir("top");
        dir_.mkdir("top/mid");
        // Mixed case on purpose: a plain byte order would put Beta and Zeta before alpha, so the
        // expected order shows that case is ignored.
        for (const char* name : {"Zeta", "alpha", "Beta", ".hidden", "beta2"})
            dir_.mkdir(std::string("top/mid/") + name);
        dir_.touch("top/mid/file.txt");
        dir_.touch("top/mid/alpha/inner.txt");
        dir_.touch("top/top.txt");
        // Link targets are relative to the folder that holds the link, so this one leads to
        // top/mid/Zeta, while the next leads to nothing and must not get a row.
        ASSERT_EQ(symlink("Zeta", (dir_ / "top/mid/link").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", (dir_ / "top/mid/dangling").c_str()), 0);
        mid_ = dir_ / "top/mid";
        // Has to come before initFrom, which is given a reading of the current directory.
        ASSERT_EQ(chdir(mid_.c_str()), 0);
        dirs_.setFileList(&files_);
        dirs_.initFrom(readCurrentFolder(currentFolder()));
        files_.setDirectory(dirs_.FolderPath());  // as the main window does at its first showing
        // Both spies are made last, so their counts start at zero after the first filling of the
        // two lists.
        spy_ = std::make_unique<QSignalSpy>(&dirs_, &TDirectoryListBox::changed);
        listings_ = std::make_unique<QSignalSpy>(files_.model(), &QAbstractItemModel::modelReset);
    }

    // Members are destroyed in reverse order: the spies go before the widgets they watch, and
    // guard_ goes last, after the temp folder.
    CwdGuard guard_;
    TempDir dir_;
    std::string mid_;
    TFileListBox files_;
    TDirectoryListBox dirs_;
    std::unique_ptr<QSignalSpy> spy_;
    std::unique_ptr<QSignalSpy> listings_;  // of the file list: each listing shows anew
};

TEST_F(DirectoryListBoxTest, LinesShowThePathTheFolderAndItsSubfolders) {
    std::vector<Line> expected = pathLines(mid_);
    // Subfolders sit one level below the folder shown. The hidden folder, the dangling link and
    // the plain file are missing from the names below because they get no row.
    const int level = expected.back().level + 1;
    for (const char* name : {"alpha", "Beta", "beta2", "link", "Zeta"})
        expected.push_back({name, Picture::Closed, level});

    EXPECT_EQ(linesOf(dirs_), expected);
    EXPECT_EQ(dirs_.FolderPath(), mid_);
    EXPECT_EQ(dirs_.currentLine(), static_cast<int>(pathLines(mid_).size()) - 1);
    EXPECT_EQ(dirs_.currentIndex().row(), dirs_.currentLine());
    EXPECT_EQ(files_.directory(), mid_);
    EXPECT_EQ(filesOf(files_), std::vector<std::string>{"file.txt"});
    EXPECT_EQ(dirs_.sizeHintForRow(0), 18);
}

TEST_F(DirectoryListBoxTest, HiddenAndSystemFoldersAreLeftOutOfAReading) {
    // A reading as the Windows search makes it, with the attributes the system gives.
    const auto entries = std::make_shared<os::FolderEntries>();
    entries->add("plain", os::AttrDirectory);
    entries->add("system", os::AttrDirectory | os::AttrSystem);
    entries->add("hidden", os::AttrDirectory | os::AttrHidden);
    entries->add("both", os::AttrDirectory | os::AttrHidden | os::AttrSystem);
    entries->add("file.txt", os::AttrArchive);
    // The path is the real folder, but the entries are the ones made above. None of the subfolders
    // on disk may appear, so the rows must come from the reading handed in.
    dirs_.initFrom(FolderReading{mid_, {}, entries});
    std::vector<Line> expected = pathLines(mid_);
    expected.push_back({"plain", Picture::Closed, expected.back().level + 1});
    EXPECT_EQ(linesOf(dirs_), expected);
}

TEST_F(DirectoryListBoxTest, LineTargetsFollowThePath) {
    EXPECT_EQ(dirs_.lineTarget(0), "/");
    EXPECT_EQ(dirs_.lineTarget(dirs_.currentLine() - 1), dir_ / "top");
    EXPECT_EQ(dirs_.lineTarget(dirs_.currentLine()), mid_);
    EXPECT_EQ(dirs_.lineTarget(lineOf(dirs_, "Beta")), mid_ + "/Beta");
    // The first component runs from index 1 to the next slash, hence the minus one for its length:
    // in "/tmp/x" the slash is at 4 and the length is 3.
    EXPECT_EQ(dirs_.lineTarget(1), "/" + mid_.substr(1, mid_.find('/', 1) - 1));
}

TEST_F(DirectoryListBoxTest, OpeningASubfolderMovesEverything) {
    dirs_.openLine(lineOf(dirs_, "alpha"));

    const std::string alpha = mid_ + "/alpha";
    EXPECT_EQ(spy_->count(), 1);
    EXPECT_EQ(dirs_.FolderPath(), alpha);
    EXPECT_EQ(cwd(), alpha);
    EXPECT_EQ(files_.directory(), alpha);
    EXPECT_EQ(filesOf(files_), std::vector<std::string>{"inner.txt"});
    // alpha holds only a file, so the path rows are the whole list.
    EXPECT_EQ(linesOf(dirs_), pathLines(alpha));
    EXPECT_EQ(dirs_.currentIndex().row(), dirs_.currentLine());
}

TEST_F(DirectoryListBoxTest, OpeningAPathLineGoesUp) {
    // Set before the move, to show that the mask outlives a change of folder.
    files_.setMask("*.txt");
    dirs_.openLine(dirs_.currentLine() - 1);

    const std::string top = dir_ / "top";
    EXPECT_EQ(spy_->count(), 1);
    EXPECT_EQ(dirs_.FolderPath(), top);
    EXPECT_EQ(cwd(), top);
    EXPECT_EQ(filesOf(files_), std::vector<std::string>{"top.txt"});
    EXPECT_EQ(files_.mask(), "*.txt");
    std::vector<Line> expected = pathLines(top);
    expected.push_back({"mid", Picture::Closed, expected.back().level + 1});
    EXPECT_EQ(linesOf(dirs_), expected);
}

TEST_F(DirectoryListBoxTest, OpeningTheRootLineGoesToTheRoot) {
    dirs_.openLine(0);

    EXPECT_EQ(spy_->count(), 1);
    EXPECT_EQ(dirs_.FolderPath(), "/");
    EXPECT_EQ(cwd(), "/");
    EXPECT_EQ(files_.directory(), "/");
    ASSERT_GE(dirs_.lineCount(), 2);
    EXPECT_EQ(linesOf(dirs_).front(), (Line{"/", Picture::Current, 0}));
    EXPECT_EQ(dirs_.currentLine(), 0);
    // What the real root holds differs between machines, so each row is checked by rule and not
    // against a fixed list. The target must have a single slash between root and name.
    for (int i = 1; i < dirs_.lineCount(); ++i) {
        EXPECT_EQ(dirs_.linePicture(i), Picture::Closed);
        EXPECT_EQ(dirs_.lineLevel(i), 1);
        EXPECT_FALSE(dirs_.lineText(i).startsWith('.'));
        EXPECT_EQ(dirs_.lineTarget(i), "/" + dirs_.lineText(i).toStdString());
    }
    EXPECT_NE(lineOf(dirs_, "tmp"), -1);
}

TEST_F(DirectoryListBoxTest, OpeningTheFolderShownDoesNothing) {
    files_.setSelected(0, true);
    const int listings = listings_->count();

    // The same folder is asked for in two ways, by row and by path. Neither may send the signal,
    // list the files again or drop the selection.
    dirs_.openLine(dirs_.currentLine());
    dirs_.openFolder(mid_);

    EXPECT_EQ(spy_->count(), 0);
    EXPECT_EQ(listings_->count(), listings);
    EXPECT_TRUE(files_.selected(0));
}

TEST_F(DirectoryListBoxTest, RemovedFolderChangesNothing) {
    files_.setSelected(0, true);
    const int line = lineOf(dirs_, "beta2");
    ASSERT_EQ(rmdir((mid_ + "/beta2").c_str()), 0);
    // Taken after the folder is removed but before it is opened: the list has not been read again,
    // so the row for beta2 is still in it.
    const std::vector<Line> before = linesOf(dirs_);
    const int listings = listings_->count();

    try {
        dirs_.openLine(line);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "ﾌｧｲﾙが見つかりません");
    }

    EXPECT_EQ(spy_->count(), 0);
    EXPECT_EQ(linesOf(dirs_), before);
    // The highlight stays on the row that failed, while the folder shown remains mid. The
    // highlighted row and currentLine() may therefore differ.
    EXPECT_EQ(dirs_.currentIndex().row(), line);
    EXPECT_EQ(dirs_.FolderPath(), mid_);
    EXPECT_EQ(cwd(), mid_);
    EXPECT_EQ(files_.directory(), mid_);
    EXPECT_EQ(listings_->count(), listings);
    EXPECT_TRUE(files_.selected(0));
}

TEST_F(DirectoryListBoxTest, FolderPathHasNoTrailingSlash) {
    dirs_.openFolder(mid_ + "/Beta/");
    EXPECT_EQ(dirs_.FolderPath(), mid_ + "/Beta");
    dirs_.openFolder(mid_ + "/link");  // a link to a folder leads where the system says
    EXPECT_EQ(dirs_.FolderPath(), mid_ + "/Zeta");
    EXPECT_EQ(spy_->count(), 2);
}

TEST_F(DirectoryListBoxTest, EnterAndDoubleClickOpenArrowsOnlyMove) {
    dirs_.resize(300, 400);
    dirs_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dirs_));
    const int shown = dirs_.currentLine();

    QTest::keyClick(&dirs_, Qt::Key_Down);
    EXPECT_EQ(dirs_.currentIndex().row(), shown + 1);
    EXPECT_EQ(dirs_.lineText(shown + 1), "alpha");
    // Two steps up: from alpha back to the folder shown, then to its parent.
    QTest::keyClick(&dirs_, Qt::Key_Up);
    QTest::keyClick(&dirs_, Qt::Key_Up);
    EXPECT_EQ(dirs_.currentIndex().row(), shown - 1);
    EXPECT_EQ(spy_->count(), 0);
    EXPECT_EQ(dirs_.FolderPath(), mid_);

    QTest::keyClick(&dirs_, Qt::Key_Return);  // up to top
    EXPECT_EQ(spy_->count(), 1);
    EXPECT_EQ(dirs_.FolderPath(), dir_ / "top");

    // Looked up only now, because opening top has rebuilt the rows and mid is now a subfolder row.
    const int midLine = lineOf(dirs_, "mid");
    const QPoint centre = dirs_.visualRect(dirs_.model()->index(midLine, 0)).center();
    QTest::mouseClick(dirs_.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(spy_->count(), 1);
    QTest::mouseDClick(dirs_.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(spy_->count(), 2);
    EXPECT_EQ(dirs_.FolderPath(), mid_);

    dirs_.setCurrentIndex(dirs_.model()->index(lineOf(dirs_, "Zeta"), 0));
    // The keypad key has a key code of its own, apart from Return, so it needs its own check.
    QTest::keyClick(&dirs_, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(spy_->count(), 3);
    EXPECT_EQ(dirs_.FolderPath(), mid_ + "/Zeta");
    dirs_.hide();
}

TEST_F(DirectoryListBoxTest, ShiftJisNameEndingInBackslashByteIsOneLine) {
    const std::string name = "\x95\x5c";  // 表 in Shift-JIS: its second byte is a backslash
    dir_.mkdir("top/mid/" + name);
    dirs_.openFolder(mid_ + "/" + name);

    EXPECT_EQ(dirs_.FolderPath(), mid_ + "/" + name);
    EXPECT_EQ(dirs_.lineText(dirs_.currentLine()), QString::fromUtf8("表"));
    EXPECT_EQ(dirs_.lineText(dirs_.currentLine() - 1), "mid");
    // The folder is empty, so its own row is the last one. A name split at the backslash byte
    // would not give this single row right below mid.
    EXPECT_EQ(dirs_.lineCount(), dirs_.currentLine() + 1);
    dirs_.openLine(dirs_.currentLine() - 1);
    EXPECT_NE(lineOf(dirs_, QString::fromUtf8("表")), -1);
    // The row shows decoded text, but its target must give back the original two bytes, or the
    // folder could not be opened from the list.
    EXPECT_EQ(dirs_.lineTarget(lineOf(dirs_, QString::fromUtf8("表"))), mid_ + "/" + name);
}

TEST(DirectoryListBoxRoot, AtTheRootTheRootLineAloneIsCurrent) {
    CwdGuard guard;
    ASSERT_EQ(chdir("/"), 0);
    TDirectoryListBox dirs;
    // Connected before initFrom, unlike the spies of the fixture, so the zero at the end shows
    // that the first filling sends no signal.
    QSignalSpy spy(&dirs, &TDirectoryListBox::changed);
    dirs.initFrom(readCurrentFolder(currentFolder()));
    EXPECT_EQ(dirs.FolderPath(), "/");
    EXPECT_EQ(dirs.currentLine(), 0);
    EXPECT_EQ(linesOf(dirs).front(), (Line{"/", Picture::Current, 0}));
    EXPECT_EQ(dirs.lineTarget(lineOf(dirs, "tmp")), "/tmp");
    EXPECT_EQ(spy.count(), 0);
}

}  // namespace
