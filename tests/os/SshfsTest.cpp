// Renames on a folder shared over SSH and mounted by sshfs with its default options: no
// RENAME_NOREPLACE, hard links whose two names show as two files. A private SSH server on
// the loopback serves it. Needs root, /dev/fuse, openssh-server and sshfs; skipped with the
// reason elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Files.h"
#include "MountNamespace.h"
#include "os/Folder.h"
#include "SshShare.h"
#include "TempDir.h"

namespace {

// The names of a folder on the server once libfuse has let go of what it kept hidden: a file
// that is still open on the client's side when it is renamed over or unlinked is kept under a
// hidden name until its close reaches sshfs, a moment later.
std::vector<std::string> settledNamesIn(const std::string& folder) {
    const auto hidden = [](const std::string& name) { return name.rfind(".fuse_hidden", 0) == 0; };
    std::vector<std::string> names = namesIn(folder);
    for (int i = 0; i < 200 && std::any_of(names.begin(), names.end(), hidden); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        names = namesIn(folder);
    }
    return names;
}

int errnoOf(core::SysError e) {
    return e.value();
}

std::string numbered(const char* format, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, i);
    return buf;
}

class Sshfs : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = enterPrivateMountNamespace();
        if (!why.empty()) GTEST_SKIP() << "no sshfs share on this machine: " << why;
        share_ = std::make_unique<SshShare>(dir_);
        const std::string whyNot = share_->mount();
        if (!whyNot.empty()) GTEST_SKIP() << "no sshfs share: " << whyNot;
    }
    void TearDown() override { share_.reset(); }

    std::string served(const std::string& name) const { return share_->serverPath() + "/" + name; }

    TempDir dir_;
    std::unique_ptr<SshShare> share_;
};

TEST_F(Sshfs, RenamesWorkAndATakenNameKeepsBothFiles) {
    struct Case {
        const char* label;
        std::string oldName, newName;
        int expected;
    };
    const Case cases[] = {
        {"add", "a.txt", "a.txt.bak", 0},
        {"change", "b.txt", "b.doc", 0},
        {"taken", "c.txt", "c.txt.bak", EEXIST},
        {"folder", "d", "d.old", 0},
        {"japanese", "資料.txt", "資料.txt.bak", 0},
    };
    for (const char* name : {"a.txt", "b.txt", "c.txt", "資料.txt"}) writeFile(served(name), name);
    writeFile(served("c.txt.bak"), "theirs");
    ASSERT_EQ(0, ::mkdir(served("d").c_str(), 0755));
    writeFile(served("d/inner"), "inner");

    os::Folder folder(share_->path());  // one folder for the batch, as the window makes it
    ASSERT_FALSE(folder.error());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.expected, errnoOf(folder.renameNoReplace(c.oldName, c.newName)));
    }
    // As the server has them: each file once, under the name it should have, whole; nothing
    // left of the program's look at the links, nothing hidden.
    EXPECT_EQ(settledNamesIn(share_->serverPath()),
              (std::vector<std::string>{"a.txt.bak", "b.doc", "c.txt", "c.txt.bak", "d.old", "資料.txt.bak"}));
    EXPECT_EQ("a.txt", contentOf(served("a.txt.bak")));
    EXPECT_EQ("b.txt", contentOf(served("b.doc")));
    EXPECT_EQ("c.txt", contentOf(served("c.txt")));
    EXPECT_EQ("theirs", contentOf(served("c.txt.bak")));
    EXPECT_EQ("inner", contentOf(served("d.old/inner")));
    EXPECT_EQ("資料.txt", contentOf(served("資料.txt.bak")));
}

// How a program on the server saves under the name a rename of the batch goes to.
enum class Saving {
    Exclusive,   // creates it with O_EXCL when the rename is about to start
    RenameOver,  // as soon as the name appears, renames a file of its own over it
};

struct RaceCase {
    const char* label;
    Saving saving;
};

// Whatever the other program does, no original is ever lost and nothing is left under a name
// of its own; how many of its saves a rename replaced is printed (the share's window).
TEST_F(Sshfs, AProgramSavingOnTheServerNeverCostsAnOriginal) {
    const RaceCase cases[] = {{"exclusive", Saving::Exclusive}, {"renameOver", Saving::RenameOver}};
    constexpr int Count = 60;
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string sub = std::string("race-") + c.label;
        ASSERT_EQ(0, ::mkdir(served(sub).c_str(), 0755));
        for (int i = 0; i < Count; ++i) writeFile(served(sub + numbered("/f%02d", i)), numbered("original %02d", i));
        std::atomic<int> renaming{-1};
        std::atomic<bool> over{false};
        std::vector<char> saved(Count, 0);
        std::thread other([&] {
            for (int i = 0; i < Count && !over; ++i) {
                const std::string target = served(sub + numbered("/f%02d.bak", i));
                while (!over && renaming < i) std::this_thread::yield();
                if (c.saving == Saving::Exclusive) {
                    const int fd = ::open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
                    if (fd < 0) continue;
                    const std::string save = numbered("save %02d", i);
                    saved[i] = ::write(fd, save.data(), save.size()) == static_cast<ssize_t>(save.size());
                    ::close(fd);
                    continue;
                }
                struct stat st {};
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                while (!over && ::lstat(target.c_str(), &st) != 0 && std::chrono::steady_clock::now() < until) {}
                const std::string temporary = served(sub + numbered("/.save%02d", i));
                writeFile(temporary, numbered("save %02d", i));
                saved[i] = ::rename(temporary.c_str(), target.c_str()) == 0;
            }
        });
        os::Folder folder(share_->path() + "/" + sub);
        for (int i = 0; i < Count; ++i) {
            renaming = i;
            folder.renameNoReplace(numbered("f%02d", i), numbered("f%02d.bak", i));
        }
        over = true;
        other.join();

        int originalsLost = 0, savesLost = 0;
        for (int i = 0; i < Count; ++i) {
            const std::string name = served(sub + numbered("/f%02d", i));
            const std::string original = numbered("original %02d", i);
            const std::string atOld = contentOf(name), atNew = contentOf(name + ".bak");
            // A save that came after the rename replaced the renamed file: the other program's
            // own choice, not a loss of the batch's.
            const bool savedOverIt = saved[i] && atNew == numbered("save %02d", i);
            if (atOld != original && atNew != original && !savedOverIt) ++originalsLost;
            if (saved[i] && atNew != numbered("save %02d", i)) ++savesLost;
        }
        EXPECT_EQ(0, originalsLost);
        for (const std::string& name : settledNamesIn(share_->serverPath() + "/" + sub)) {
            EXPECT_EQ(0u, name.rfind('f', 0)) << "left behind: " << name;
        }
        int saves = 0;
        for (char s : saved) saves += s;
        std::cout << "sshfs, " << c.label << ": " << Count << " renames, " << saves << " saves by the other program, "
                  << savesLost << " of them replaced by a rename, " << originalsLost << " originals lost\n";
        if (c.saving == Saving::Exclusive) {
            EXPECT_EQ(0, savesLost);
        }
    }
}

}  // namespace
