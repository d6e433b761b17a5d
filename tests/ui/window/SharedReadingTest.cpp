// A change of folder or drive reads the folder once for the folder list, the file list and
// every rebuild of the details table; each rebuild still runs; nothing is kept past the change.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "WindowFixture.h"
#include "os/Syscalls.h"
#include "os/Volumes.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/SharedReading.h"
#include "ui/controls/StringGrid.h"

namespace {

std::set<std::string> listed(const TFileListBox* list) {
    std::set<std::string> names;
    for (int i = 0; i < list->count(); ++i) names.emplace(list->name(i));
    return names;
}

std::set<std::string> tabled(const TStringGrid* grid) {
    std::set<std::string> names;
    for (int r = 1; r < grid->rowCount(); ++r) names.insert(grid->cell(2, r).toStdString());
    return names;
}

std::set<std::string> subfolderLines(const TDirectoryListBox* list) {
    std::set<std::string> names;
    for (int i = list->currentLine() + 1; i < list->lineCount(); ++i) names.insert(list->lineText(i).toStdString());
    return names;
}

// Counts the stats of each name through the system call seam while it lives.
class StatCount {
public:
    StatCount() {
        counts().clear();
        os::syscalls().fstatat = [](int dirfd, const char* path, struct stat* st, int flags) {
            ++counts()[path];
            return os::realSyscalls().fstatat(dirfd, path, st, flags);
        };
    }
    ~StatCount() { os::syscalls() = os::realSyscalls(); }
    // The most times one of names was stat'ed since the last call.
    int most(const std::set<std::string>& names) {
        int most = 0;
        for (const std::string& name : names) most = std::max(most, counts()[name]);
        counts().clear();
        return most;
    }

private:
    static std::map<std::string, int>& counts() {
        static std::map<std::string, int> counts;
        return counts;
    }
};

// Counts the readings of folders (each starts by opening the folder) through the system call
// seam while it lives.
class ReadingCount {
public:
    ReadingCount() {
        count() = 0;
        os::syscalls().open = [](const char* path, int flags) {
            if (flags & O_DIRECTORY) ++count();
            return os::realSyscalls().open(path, flags);
        };
    }
    ~ReadingCount() { os::syscalls().open = os::realSyscalls().open; }
    // Readings since the last call.
    int since() { return std::exchange(count(), 0); }

private:
    static int& count() {
        static int count = 0;
        return count;
    }
};

using SharedReadingTest = WindowTest;

TEST_F(SharedReadingTest, EachChangeReadsTheFolderOnceAndRebuildsAsOften) {
    for (const char* name : {"a", "a/sub", "a/sub/deeper", "b", "b/inner"}) dir_.mkdir(name);
    for (const char* name : {"a/one.txt", "a/two.doc", "a/sub/three.txt", "b/four.png", "b/.hidden"}) dir_.touch(name);
    ASSERT_EQ(chdir((dir_ / "a").c_str()), 0);
    TMainForm* form = make();
    form->DriveComboBox1->setVolumes({{dir_ / "a", os::VolumeKind::Fixed, "[a]"},
                                      {dir_ / "b", os::VolumeKind::Fixed, "[b]"}});

    struct Action {
        const char* name;
        std::function<void()> run;
        int readings;  // of the folder, by the lists and the table together (a re-read: the file list alone)
        int rebuilds;  // of the table
        std::set<std::string> files;
        std::set<std::string> subfolders;
    };
    const Action actions[] = {
        {"first showing", [&] { form->show(); }, 1, 1, {"one.txt", "two.doc"}, {"sub"}},
        {"opening a subfolder", [&] { form->DirectoryListBox1->openFolder(dir_ / "a/sub"); }, 1, 1, {"three.txt"},
         {"deeper"}},
        {"choosing another drive", [&] { form->DriveComboBox1->selectDrive(1); }, 1, 3, {"four.png"}, {"inner"}},
        {"reading the list again", [&] { form->FileListBox1->Reread(); }, 1, 0, {"four.png"}, {"inner"}},
        {"choosing the first drive again", [&] { form->DriveComboBox1->selectDrive(0); }, 1, 3, {"three.txt"},
         {"deeper"}},
    };
    StatCount stats;
    ReadingCount readings;
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        stats.most(a.files);
        readings.since();
        const int rebuilds = rebuilds_->count();
        a.run();
        QApplication::processEvents();
        EXPECT_EQ(readings.since(), a.readings);
        // Each file is looked at once for the table, however often the table is rebuilt.
        EXPECT_EQ(stats.most(a.files), a.rebuilds > 0 ? 1 : 0);
        EXPECT_EQ(rebuilds_->count() - rebuilds, a.rebuilds);
        EXPECT_EQ(listed(form->FileListBox1), a.files);
        EXPECT_EQ(tabled(form->StringGrid1), a.files);
        EXPECT_EQ(subfolderLines(form->DirectoryListBox1), a.subfolders);
    }
}

// The reading of one change is not the next one's: files made in between are listed.
TEST_F(SharedReadingTest, TheNextChangeReadsTheFolderAfresh) {
    for (const char* name : {"a", "b"}) dir_.mkdir(name);
    dir_.touch("a/one.txt");
    ASSERT_EQ(chdir((dir_ / "a").c_str()), 0);
    TMainForm* form = make();
    form->show();
    form->DirectoryListBox1->openFolder(dir_ / "b");
    dir_.touch("a/later.txt");
    dir_.mkdir("a/later");
    form->DirectoryListBox1->openFolder(dir_ / "a");
    const std::set<std::string> files{"later.txt", "one.txt"};
    EXPECT_EQ(listed(form->FileListBox1), files);
    EXPECT_EQ(tabled(form->StringGrid1), files);
    EXPECT_EQ(subfolderLines(form->DirectoryListBox1), std::set<std::string>{"later"});
}

TEST(SharedReadingScope, OneReadingPerFolderWhileAChangeRuns) {
    CwdGuard cwd;
    TempDir dir;
    dir.touch("one.txt");
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_EQ(SharedReading::ofCurrentDir(dir.path()), nullptr);
    EXPECT_FALSE(SharedReading::active());
    ReadingCount readings;
    {
        const SharedReading outer;
        const SharedReading::Reading* first = SharedReading::ofCurrentDir(dir.path());
        ASSERT_NE(first, nullptr);
        EXPECT_FALSE(first->error);
        ASSERT_EQ(first->entries->size(), 1u);
        EXPECT_EQ((*first->entries)[0].name, "one.txt");
        dir.touch("two.txt");
        {
            const SharedReading inner;
            EXPECT_EQ(SharedReading::ofCurrentDir(dir.path()), first);
        }
        EXPECT_EQ(SharedReading::ofCurrentDir(dir.path()), first);
        EXPECT_EQ(readings.since(), 1);
    }
    EXPECT_FALSE(SharedReading::active());
    const SharedReading again;
    const SharedReading::Reading* fresh = SharedReading::ofCurrentDir(dir.path());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->entries->size(), 2u);
    EXPECT_EQ(readings.since(), 1);
}

} // namespace
