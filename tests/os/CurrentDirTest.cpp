// The process's current directory, set by name and read back as the system reports it.
#include <gtest/gtest.h>

#include "core/ErrorText.h"
#include "core/NameRules.h"
#include "os/CurrentDir.h"
#include "TempDir.h"

namespace {

class CurrentDir : public ::testing::Test {
protected:
    CwdGuard guard_;
    TempDir dir_;
};

// The root of the temp folder's volume, as the system writes it: "/" or "C:\".
std::string rootOf(const std::string& path) {
    return thisSystem() == System::Windows ? path.substr(0, 3) : "/";
}

TEST_F(CurrentDir, ReadsBackWhatWasSet) {
    dir_.mkdir("日本語");
    dir_.mkdir("my.dir");
    for (const std::string& path : {dir_.path(), dir_ / "日本語", dir_ / "my.dir", rootOf(dir_.path())}) {
        ASSERT_FALSE(os::setCurrentDir(path)) << path;
        core::SysError err = core::SysError::fromErrno(-1);
        EXPECT_EQ(path, os::currentDir(err));
        EXPECT_FALSE(err);
    }
}

TEST_F(CurrentDir, RootEndsInASeparatorAndNothingElseDoes) {
    const char separator = core::nativeRules().separator;
    core::SysError err;
    ASSERT_FALSE(os::setCurrentDir(dir_.path()));
    EXPECT_NE(separator, os::currentDir(err).back());
    ASSERT_FALSE(os::setCurrentDir(rootOf(dir_.path())));
    EXPECT_EQ(separator, os::currentDir(err).back());
}

TEST_F(CurrentDir, FailureLeavesTheFolderAsItWasAndGivesTheSystemsCode) {
    dir_.touch("file");
    ASSERT_FALSE(os::setCurrentDir(dir_.path()));
    struct Case {
        const char* label;
        std::string path;
        int posixCode;    // the code shown on Linux (errno mapped by meaning)
        int windowsCode;  // the system's own code
    };
    // clang-format off
    const Case cases[] = {
        {"missing", dir_ / "gone", 2, 2},
        {"belowAMissingFolder", dir_ / "gone" + (thisSystem() == System::Windows ? "\\" : "/") + "x", 2, 3},
        {"file", dir_ / "file", 3, 267},   // Windows: ERROR_DIRECTORY
        {"empty", "", 2, 123},              // Windows: ERROR_INVALID_NAME
        {"wildcard", dir_ / "a*b", 2, 123}, // Linux: a name like any other, not there
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const core::SysError refused = os::setCurrentDir(c.path);
        EXPECT_EQ(thisSystem() == System::Windows ? c.windowsCode : c.posixCode, core::errorCode(refused));
        core::SysError err;
        EXPECT_EQ(dir_.path(), os::currentDir(err));
    }
}

}  // namespace
