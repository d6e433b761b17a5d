// A file system that stops answering (a network share whose server has gone): the folder
// search and the change of folder wait a few seconds for it, never for ever, and a late
// answer changes nothing. The calls that would wait are held in the system-call seam until
// the test lets them go.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <unistd.h>

#include "os/AnsweringFolder.h"
#include "os/Bounded.h"
#include "os/CurrentDir.h"
#include "os/FolderSearch.h"
#include "os/Refusal.h"
#include "SyscallSwap.h"
#include "TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

// Holds every call that names a path containing "dead" until let go; a stat that does not
// follow links is answered at once, from what the system holds about the folder itself.
class DeadServer {
public:
    DeadServer() {
        instance = this;
        os::Syscalls& sc = os::syscalls();
        sc.statx = [](int d, const char* p, int f, unsigned m, struct statx* st) {
            instance->hold(p);
            return os::realSyscalls().statx(d, p, f, m, st);
        };
        sc.fstatat = [](int d, const char* p, struct stat* st, int f) {
            if (!(f & AT_SYMLINK_NOFOLLOW)) instance->hold(p);
            return os::realSyscalls().fstatat(d, p, st, f);
        };
        sc.openat = [](int d, const char* p, int f, mode_t m) {
            instance->hold(p);
            return os::realSyscalls().openat(d, p, f, m);
        };
        sc.open = [](const char* p, int f) {
            instance->hold(p);
            return os::realSyscalls().open(p, f);
        };
    }
    // Answers from now on: lets the held calls go and waits until they have returned.
    ~DeadServer() {
        os::syscalls() = os::realSyscalls();
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return held_ == 0; });
    }
    int heldCalls() {
        const std::lock_guard lock(mutex_);
        return held_;
    }

private:
    void hold(const char* path) {
        if (!std::strstr(path, "dead")) return;
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.wait(lock, [this] { return released_; });
        --held_;
        changed_.notify_all();
    }

    static inline DeadServer* instance = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    int held_ = 0;
    bool released_ = false;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

constexpr double AnswerWait = std::chrono::duration<double>(os::AnswerWait).count();
// What "a few seconds" means to a user: the promise, whatever the wait is set to.
constexpr double FewSeconds = 5;

class NoAnswer : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.mkdir("dead");
        dir_.touch("dead/file.txt", "x");
        dir_.mkdir("dead/sub");
        dir_.touch("plain.txt", "y");
        dir_.mkdir("folder");
        ASSERT_EQ(0, ::symlink("dead/sub", (dir_ / "deadFolderLink").c_str()));
        ASSERT_EQ(0, ::symlink("dead/file.txt", (dir_ / "deadFileLink").c_str()));
        ASSERT_EQ(0, ::symlink("folder", (dir_ / "toLiveFolder").c_str()));
    }
    CwdGuard cwd_;
    SyscallSwap swap_;
    TempDir dir_;
};

TEST_F(NoAnswer, LinksThatGetNoAnswerCountAsFilesAndTheRestIsListed) {
    DeadServer server;
    os::FolderEntries entries;
    const auto start = Clock::now();
    EXPECT_FALSE(os::searchFolder(dir_.path(), os::SearchDepth::Details, entries));
    const double waited = secondsSince(start);
    EXPECT_GT(server.heldCalls(), 0) << "nothing reached the dead server";
    EXPECT_LT(waited, FewSeconds);

    std::map<std::string, unsigned> kinds;
    for (const os::DirEntry e : entries) kinds[std::string(e.name)] = e.attrs;
    const std::map<std::string, unsigned> expected{
        {"dead", os::AttrDirectory},        {"folder", os::AttrDirectory},       {"plain.txt", os::AttrArchive},
        {"deadFileLink", os::AttrArchive},  {"deadFolderLink", os::AttrArchive},  // unknown: a file
        {"toLiveFolder", os::AttrDirectory}};
    EXPECT_EQ(expected, kinds);
}

TEST_F(NoAnswer, SubfoldersLeaveOutWhatGetsNoAnswer) {
    DeadServer server;
    std::vector<std::string> subfolders;
    const auto start = Clock::now();
    EXPECT_FALSE(os::listSubfolders(dir_.path(), subfolders));
    EXPECT_LT(secondsSince(start), FewSeconds);
    std::sort(subfolders.begin(), subfolders.end());
    EXPECT_EQ((std::vector<std::string>{"dead", "folder", "toLiveFolder"}), subfolders);
}

TEST_F(NoAnswer, AReadingOnAThreadGivesUpOnADeadFolderAndWaitsForTheLinksOfOneThatAnswers) {
    DeadServer server;
    auto entries = std::make_shared<os::FolderEntries>();
    const os::FolderEntries* given = entries.get();
    const auto start = Clock::now();
    EXPECT_EQ(Refusal::NotAnswering,
              refusalOf(os::searchFolderWhileAnswering(dir_ / "dead", os::SearchDepth::Kinds, entries)));
    EXPECT_GE(secondsSince(start), AnswerWait - 0.1);
    EXPECT_LT(secondsSince(start), FewSeconds);
    ASSERT_TRUE(entries);
    EXPECT_NE(given, entries.get()) << "the reading still in the search's hands was handed back";
    EXPECT_TRUE(entries->empty());
    // A folder that answers is read whole, though following its links into the dead one takes
    // longer than the wait: they have a bound of their own.
    EXPECT_FALSE(os::searchFolderWhileAnswering(dir_.path(), os::SearchDepth::Kinds, entries));
    EXPECT_EQ(6u, entries->size());
}

TEST_F(NoAnswer, ChangeOfFolderGivesUpAndALateAnswerChangesNothing) {
    ASSERT_FALSE(os::setCurrentDir(dir_.path()));
    {
        DeadServer server;
        const auto start = Clock::now();
        EXPECT_EQ(Refusal::NotAnswering, refusalOf(os::setCurrentDir(dir_ / "dead/sub")));
        const double waited = secondsSince(start);
        EXPECT_GE(waited, AnswerWait - 0.1);
        EXPECT_LT(waited, FewSeconds);
    }  // the server answers now, late
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    core::SysError err;
    EXPECT_EQ(dir_.path(), os::currentDir(err));
    // And a folder that answers is entered as before.
    EXPECT_FALSE(os::setCurrentDir(dir_ / "dead/sub"));
    EXPECT_EQ(dir_ / "dead/sub", os::currentDir(err));
}

// A batch's folder on a share (FUSE, as the file system tells) whose server stops answering
// during the first rename: that rename is given up on after the wait, the next is refused at
// once while it is still under way, the late answer carries it out without replacing anything,
// and the folder is asked again once it has come back.
TEST(AnsweringFolder, ARenameThatGetsNoAnswerIsGivenUpOnAndTheRestWaitNoLonger) {
    static std::mutex mutex;
    static std::condition_variable changed;
    static bool answering = false;
    SyscallSwap swap;
    TempDir dir;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.touch(name, name);
    os::Syscalls& sc = os::syscalls();
    sc.fstatfs = [](int fd, struct statfs* st) {
        const int rc = os::realSyscalls().fstatfs(fd, st);
        st->f_type = 0x65735546;  // FUSE
        return rc;
    };
    sc.renameat2 = [](int od, const char* o, int nd, const char* n, unsigned f) {
        if (std::strcmp(o, "a.txt") == 0) {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::seconds(10), [] { return answering; });  // no answer
        }
        return os::realSyscalls().renameat2(od, o, nd, n, f);
    };
    const auto patience = std::chrono::milliseconds(300);
    os::AnsweringFolder folder(dir.path(), false, patience);

    auto start = Clock::now();
    EXPECT_EQ(os::Refusal::NotAnswering, os::refusalOf(folder.renameNoReplace("a.txt", "a.bak")));
    EXPECT_GE(secondsSince(start), 0.29);
    EXPECT_LT(secondsSince(start), FewSeconds);
    start = Clock::now();
    EXPECT_EQ(os::Refusal::NotAnswering, os::refusalOf(folder.renameNoReplace("b.txt", "b.bak")));
    EXPECT_LT(secondsSince(start), 0.1);  // not asked at all
    EXPECT_TRUE(dir.exists("b.txt"));

    {
        const std::lock_guard lock(mutex);
        answering = true;
    }
    changed.notify_all();
    for (int i = 0; i < 200 && !dir.exists("a.bak"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ("a.txt", dir.read("a.bak"));  // carried out late, as the server did
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(folder.renameNoReplace("c.txt", "c.bak"));
    EXPECT_EQ((std::vector<std::string>{"a.bak", "b.txt", "c.bak"}), dir.names());
}

TEST(WaitWhileAnswering, SlowWorkThatKeepsAnsweringIsWaitedFor) {
    // Each step takes a third of the patience, and all of them together more than twice it.
    const auto patience = std::chrono::milliseconds(150);
    std::atomic<int> steps{0};
    const bool ended = os::waitWhileAnswering(
        [&steps, patience](const std::function<void()>& answered) {
            for (int i = 0; i < 8; ++i) {
                std::this_thread::sleep_for(patience / 3);
                ++steps;
                answered();
            }
        },
        patience);
    EXPECT_TRUE(ended);
    EXPECT_EQ(8, steps.load());
}

}  // namespace
