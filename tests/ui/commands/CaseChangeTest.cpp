// A case-only change that can neither finish nor go back: the file stays under a name the
// list shows, and the error box says which.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "CommandWindow.h"
#include "ModalDriver.h"
#include "SyscallSwap.h"
#include "TempDir.h"

namespace {

// "photo.jpg" reaches "photo.JPG", as on a case-insensitive file system, and nothing can
// be moved away from a temporary name.
int sameUnderEitherCase(int dir, const char* path, struct stat* st, int flags) {
    const bool other = std::strcmp(path, "photo.jpg") == 0;
    return os::realSyscalls().fstatat(dir, other ? "photo.JPG" : path, st, flags);
}
int stuckAfterFirstStep(int od, const char* o, int nd, const char* n, unsigned flags) {
    if (std::strcmp(o, "photo.JPG") == 0 && std::strcmp(n, "photo.jpg") == 0) {
        errno = EEXIST;
        return -1;
    }
    if (std::strstr(o, ".extchange-tmp")) {
        errno = EACCES;
        return -1;
    }
    return os::realSyscalls().renameat2(od, o, nd, n, flags);
}

TEST(CommandsCaseChange, FileThatCannotGoBackIsNamedInTheErrorBox) {
    TempDir dir;
    dir.touch("photo.JPG", "jpeg bytes");
    SyscallSwap swap;
    os::syscalls().fstatat = sameUnderEitherCase;
    os::syscalls().renameat2 = stuckAfterFirstStep;

    CommandWindow window(dir.path());
    window.select({"photo.JPG"});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("jpg")).then(ModalDriver::pressEnter()).then(ModalDriver::pressEnter());
    window.pressChange();

    const std::string left = "photo.JPG.extchange-tmp";
    ASSERT_EQ(driver.seen().size(), 3u);
    EXPECT_EQ(driver.seen()[2].title, QString::fromUtf8("ｴﾗｰ"));
    EXPECT_EQ(driver.seen()[2].text, QString::fromUtf8("ﾌｧｲﾙ" + dir.path()
                                                       + "/photo.JPGが変更できませんでした。\n"
                                                         "ﾌｧｲﾙは"
                                                       + dir.path() + "/" + left + "にあります。"));
    EXPECT_EQ(dir.names(), std::vector<std::string>{left});
    EXPECT_EQ(dir.read(left), "jpeg bytes");
    EXPECT_EQ(window.listed(), std::vector<std::string>{left});  // in plain sight
}

}  // namespace
