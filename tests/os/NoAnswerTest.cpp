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
#include <thread>
#include <unistd.h>

#include "os/Bounded.h"
#include "os/CurrentDir.h"
#include "os/FolderSearch.h"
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
    EXPECT_LT(waited, AnswerWait + 2);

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
    EXPECT_LT(secondsSince(start), AnswerWait + 2);
    std::sort(subfolders.begin(), subfolders.end());
    EXPECT_EQ((std::vector<std::string>{"dead", "folder", "toLiveFolder"}), subfolders);
}

TEST_F(NoAnswer, ChangeOfFolderGivesUpAndALateAnswerChangesNothing) {
    ASSERT_FALSE(os::setCurrentDir(dir_.path()));
    {
        DeadServer server;
        const auto start = Clock::now();
        EXPECT_EQ(Refusal::NotAnswering, refusalOf(os::setCurrentDir(dir_ / "dead/sub")));
        const double waited = secondsSince(start);
        EXPECT_GE(waited, AnswerWait - 0.1);
        EXPECT_LT(waited, AnswerWait + 2);
    }  // the server answers now, late
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    core::SysError err;
    EXPECT_EQ(dir_.path(), os::currentDir(err));
    // And a folder that answers is entered as before.
    EXPECT_FALSE(os::setCurrentDir(dir_ / "dead/sub"));
    EXPECT_EQ(dir_ / "dead/sub", os::currentDir(err));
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
