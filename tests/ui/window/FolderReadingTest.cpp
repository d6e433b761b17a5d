// A change of folder or drive enters the folder once, asks once where it is and reads it once
// for the folder list, the file list and every rebuild of the details table; each rebuild
// still runs; the next change reads afresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <map>
#include <ostream>
#include <QApplication>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "os/Syscalls.h"
#include "os/Volumes.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/StringGrid.h"
#include "WindowFixture.h"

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

// Counts, through the system call seam while it lives, the readings of folders (each starts
// by opening the folder), the changes of the current directory and the questions where it is.
class FolderCalls {
public:
    struct Counts {
        int readings = 0, entered = 0, asked = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
        friend std::ostream& operator<<(std::ostream& out, const Counts& c) {
            return out << c.readings << " readings, " << c.entered << " entered, " << c.asked << " asked";
        }
    };
    FolderCalls() {
        counts() = {};
        os::syscalls().open = [](const char* path, int flags) {
            if (flags & O_DIRECTORY) ++counts().readings;
            return os::realSyscalls().open(path, flags);
        };
        os::syscalls().fchdir = [](int fd) {
            ++counts().entered;
            return os::realSyscalls().fchdir(fd);
        };
        os::syscalls().getcwd = [](char* buf, std::size_t size) {
            ++counts().asked;
            return os::realSyscalls().getcwd(buf, size);
        };
    }
    ~FolderCalls() { os::syscalls() = os::realSyscalls(); }
    // Calls since the last time.
    Counts since() { return std::exchange(counts(), {}); }

private:
    static Counts& counts() {
        static Counts counts;
        return counts;
    }
};

using FolderReadingTest = WindowTest;

TEST_F(FolderReadingTest, EachChangeReadsTheFolderOnceAndRebuildsAsOften) {
    for (const char* name : {"a", "a/sub", "a/sub/deeper", "b", "b/inner"}) dir_.mkdir(name);
    for (const char* name : {"a/one.txt", "a/two.doc", "a/sub/three.txt", "b/four.png", "b/.hidden"}) dir_.touch(name);
    ASSERT_EQ(chdir((dir_ / "a").c_str()), 0);
    TMainForm* form = make();
    form->DriveComboBox1->setVolumes(
        {{dir_ / "a", os::VolumeKind::Fixed, "[a]"}, {dir_ / "b", os::VolumeKind::Fixed, "[b]"}});

    struct Action {
        const char* name;
        std::function<void()> run;
        // Of the folder, by the lists and the table together (a re-read: the file list alone);
        // of the current directory: entered, and asked where it is.
        FolderCalls::Counts calls;
        int rebuilds;  // of the table
        std::set<std::string> files;
        std::set<std::string> subfolders;
    };
    // clang-format off
    const Action actions[] = {
        {"first showing", [&] { form->show(); }, {1, 1, 1}, 1, {"one.txt", "two.doc"}, {"sub"}},
        {"opening a subfolder", [&] { form->DirectoryListBox1->openFolder(dir_ / "a/sub"); }, {1, 1, 1}, 1,
         {"three.txt"}, {"deeper"}},
        {"choosing another drive", [&] { form->DriveComboBox1->selectDrive(1); }, {1, 1, 1}, 3, {"four.png"},
         {"inner"}},
        {"reading the list again", [&] { form->FileListBox1->Reread(); }, {1, 1, 0}, 0, {"four.png"}, {"inner"}},
        {"choosing the first drive again", [&] { form->DriveComboBox1->selectDrive(0); }, {1, 1, 1}, 3,
         {"three.txt"}, {"deeper"}},
    };
    // clang-format on
    StatCount stats;
    FolderCalls calls;
    for (const Action& a : actions) {
        SCOPED_TRACE(a.name);
        stats.most(a.files);
        calls.since();
        const int rebuilds = rebuilds_->count();
        a.run();
        QApplication::processEvents();
        EXPECT_EQ(calls.since(), a.calls);
        // Each file is looked at once for the table, however often the table is rebuilt.
        EXPECT_EQ(stats.most(a.files), a.rebuilds > 0 ? 1 : 0);
        EXPECT_EQ(rebuilds_->count() - rebuilds, a.rebuilds);
        EXPECT_EQ(listed(form->FileListBox1), a.files);
        EXPECT_EQ(tabled(form->StringGrid1), a.files);
        EXPECT_EQ(subfolderLines(form->DirectoryListBox1), a.subfolders);
    }
}

// The reading of one change is not the next one's: files made in between are listed.
TEST_F(FolderReadingTest, TheNextChangeReadsTheFolderAfresh) {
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

}  // namespace
