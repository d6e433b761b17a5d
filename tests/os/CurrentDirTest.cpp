// The process's current directory, set by bytes and read back as the system reports it.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#include "os/CurrentDir.h"

namespace {

class CurrentDir : public ::testing::Test {
protected:
    CwdGuard guard_;
    TempDir dir_;
};

TEST_F(CurrentDir, ReadsBackWhatWasSet) {
    const std::string sjis = "\x95\x5c";  // ends in the byte of '\\'
    dir_.mkdir(sjis);
    for (const std::string& path : {dir_.path(), dir_ / sjis, std::string("/")}) {
        ASSERT_EQ(0, os::setCurrentDir(path)) << path;
        int err = -1;
        EXPECT_EQ(path, os::currentDir(err));
        EXPECT_EQ(0, err);
    }
}

TEST_F(CurrentDir, FailureLeavesTheFolderAsItWas) {
    dir_.touch("file");
    ASSERT_EQ(0, os::setCurrentDir(dir_.path()));
    struct Case {
        std::string path;
        int expected;
    };
    for (const Case& c : {Case{dir_ / "gone", ENOENT}, Case{dir_ / "file", ENOTDIR}, Case{"", ENOENT}}) {
        EXPECT_EQ(c.expected, os::setCurrentDir(c.path)) << c.path;
        int err = -1;
        EXPECT_EQ(dir_.path(), os::currentDir(err));
    }
}

TEST_F(CurrentDir, RemovedCurrentFolderIsAnError) {
    dir_.mkdir("r");
    ASSERT_EQ(0, os::setCurrentDir(dir_ / "r"));
    ASSERT_EQ(0, rmdir((dir_ / "r").c_str()));
    int err = 0;
    EXPECT_EQ("", os::currentDir(err));
    EXPECT_EQ(ENOENT, err);
}

TEST_F(CurrentDir, PathLongerThanPathMax) {
    // Built and removed step by step: the whole path is too long for any single call.
    const std::string step(200, 'd');
    const int depth = PATH_MAX / 200 + 2;
    ASSERT_EQ(0, os::setCurrentDir(dir_.path()));
    std::string expected = dir_.path();
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(0, mkdir(step.c_str(), 0755));
        ASSERT_EQ(0, os::setCurrentDir(step));
        expected += "/" + step;
    }
    int err = -1;
    std::string got = os::currentDir(err);
    EXPECT_EQ(0, err);
    EXPECT_GT(got.size(), static_cast<size_t>(PATH_MAX));
    EXPECT_EQ(expected, got);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(0, chdir(".."));
        ASSERT_EQ(0, rmdir(step.c_str()));
    }
}

} // namespace
