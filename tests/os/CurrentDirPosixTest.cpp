// The current directory where only Linux goes: names that are not UTF-8, a removed current
// folder, paths longer than PATH_MAX.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "os/CurrentDir.h"
#include "TempDir.h"

namespace {

class CurrentDirPosix : public ::testing::Test {
protected:
    CwdGuard guard_;
    TempDir dir_;
};

TEST_F(CurrentDirPosix, ShiftJisNameEndingInTheBackslashByte) {
    const std::string sjis = "\x95\x5c";
    dir_.mkdir(sjis);
    ASSERT_FALSE(os::setCurrentDir(dir_ / sjis));
    core::SysError err;
    EXPECT_EQ(dir_ / sjis, os::currentDir(err));
    EXPECT_FALSE(err);
}

TEST_F(CurrentDirPosix, RemovedCurrentFolderIsAnError) {
    dir_.mkdir("r");
    ASSERT_FALSE(os::setCurrentDir(dir_ / "r"));
    ASSERT_EQ(0, rmdir((dir_ / "r").c_str()));
    core::SysError err;
    EXPECT_EQ("", os::currentDir(err));
    EXPECT_EQ(core::SysError::fromErrno(ENOENT), err);
}

TEST_F(CurrentDirPosix, PathLongerThanPathMax) {
    // Built and removed step by step: the whole path is too long for any single call.
    const std::string step(200, 'd');
    const int depth = PATH_MAX / 200 + 2;
    ASSERT_FALSE(os::setCurrentDir(dir_.path()));
    std::string expected = dir_.path();
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(0, mkdir(step.c_str(), 0755));
        ASSERT_FALSE(os::setCurrentDir(step));
        expected += "/" + step;
    }
    core::SysError err;
    std::string got = os::currentDir(err);
    EXPECT_FALSE(err);
    EXPECT_GT(got.size(), static_cast<size_t>(PATH_MAX));
    EXPECT_EQ(expected, got);
    for (int i = 0; i < depth; ++i) {
        ASSERT_EQ(0, chdir(".."));
        ASSERT_EQ(0, rmdir(step.c_str()));
    }
}

}  // namespace
