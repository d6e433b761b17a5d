// Renaming inside a folder never replaces an entry, whatever the file system offers.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SyscallSwap.h"
#include "TempDir.h"
#include "os/Folder.h"

namespace {

// What each entry of the folder is: "file:<content>", "dir" or "link:<target>".
std::map<std::string, std::string> snapshot(const TempDir& dir) {
    std::map<std::string, std::string> out;
    for (const std::string& name : dir.names()) {
        struct stat st {};
        lstat((dir / name).c_str(), &st);
        if (S_ISLNK(st.st_mode)) {
            char target[4096];
            ssize_t n = readlink((dir / name).c_str(), target, sizeof target);
            out[name] = "link:" + std::string(target, n > 0 ? n : 0);
        } else if (S_ISDIR(st.st_mode)) {
            out[name] = "dir";
        } else {
            out[name] = "file:" + dir.read(name);
        }
    }
    return out;
}

// Which calls the rename made, and the faults to answer with.
struct Calls {
    int renameat2 = 0, renameat = 0, linkat = 0, unlinkat = 0;
    int renameat2Error = 0;   // answered by every renameat2 when not 0
    int linkatError = 0;      // answered by every linkat when not 0
    std::string unlinkFailsFor;  // unlinkat of this name answers EACCES
};
Calls calls;

int countingRenameat2(int od, const char* o, int nd, const char* n, unsigned f) {
    ++calls.renameat2;
    if (calls.renameat2Error) {
        errno = calls.renameat2Error;
        return -1;
    }
    return os::realSyscalls().renameat2(od, o, nd, n, f);
}
int countingRenameat(int od, const char* o, int nd, const char* n) {
    ++calls.renameat;
    return os::realSyscalls().renameat(od, o, nd, n);
}
int countingLinkat(int od, const char* o, int nd, const char* n, int f) {
    ++calls.linkat;
    if (calls.linkatError) {
        errno = calls.linkatError;
        return -1;
    }
    return os::realSyscalls().linkat(od, o, nd, n, f);
}
int countingUnlinkat(int d, const char* p, int f) {
    ++calls.unlinkat;
    if (p == calls.unlinkFailsFor) {
        errno = EACCES;
        return -1;
    }
    return os::realSyscalls().unlinkat(d, p, f);
}

// The file system under test: as it is, without RENAME_NOREPLACE, or without hard links too.
enum class Mode { Native, NoRenameFlag, NoRenameFlagNoLinks };

void install(Mode mode) {
    calls = Calls{};
    os::Syscalls& sc = os::syscalls();
    sc.renameat2 = countingRenameat2;
    sc.renameat = countingRenameat;
    sc.linkat = countingLinkat;
    sc.unlinkat = countingUnlinkat;
    if (mode != Mode::Native) calls.renameat2Error = EINVAL;
    if (mode == Mode::NoRenameFlagNoLinks) calls.linkatError = EPERM;
}

const std::string kLongName = std::string(251, 'n') + ".txt";  // 255 bytes, the limit

struct RenameCase {
    const char* label;
    void (*setup)(const TempDir&);
    std::string oldName;
    std::string newName;
    int expected;
};

const RenameCase kRenameCases[] = {
    {"plain", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "a.txt.bak", 0},
    {"targetIsFile", [](const TempDir& d) { d.touch("a.txt", "A"); d.touch("a.bak", "B"); }, "a.txt", "a.bak", EEXIST},
    {"targetIsFolder", [](const TempDir& d) { d.touch("a.txt", "A"); d.mkdir("a.bak"); }, "a.txt", "a.bak", EEXIST},
    {"targetIsDanglingLink",
     [](const TempDir& d) { d.touch("a.txt", "A"); ASSERT_EQ(0, symlink("nowhere", (d / "a.bak").c_str())); },
     "a.txt", "a.bak", EEXIST},
    {"sameName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "a.txt", 0},
    {"sameNameMissing", [](const TempDir& d) { d.touch("b.txt", "B"); }, "a.txt", "a.txt", ENOENT},
    {"sourceMissing", [](const TempDir& d) { d.touch("b.txt", "B"); }, "a.txt", "a.bak", ENOENT},
    {"folderSource", [](const TempDir& d) { d.mkdir("d"); d.touch("d/inner", "I"); }, "d", "d.old", 0},
    {"shiftJisName", [](const TempDir& d) { d.touch("\x83\x65\x83\x58\x83\x67.txt", "T"); },
     "\x83\x65\x83\x58\x83\x67.txt", "\x83\x65\x83\x58\x83\x67.bak", 0},
    {"shiftJisNameWithBackslashByte", [](const TempDir& d) { d.touch("\x95\x5c.txt", "H"); },
     "\x95\x5c.txt", "\x95\x5c.bak", 0},
    {"newlineInName", [](const TempDir& d) { d.touch("a\nb.txt", "N"); }, "a\nb.txt", "a\nb.doc", 0},
    {"emptyExtension", [](const TempDir& d) { d.touch("x.txt", "X"); }, "x.txt", "x.txt.", 0},
    {"longestName", [](const TempDir& d) { d.touch("s", "S"); }, "s", kLongName, 0},
    {"nameTooLong", [](const TempDir& d) { d.touch(kLongName, "L"); }, kLongName, kLongName + ".x", ENAMETOOLONG},
    {"slashInNewName", [](const TempDir& d) { d.touch("a.txt", "A"); d.mkdir("sub"); }, "a.txt", "sub/a.txt", EINVAL},
    {"dotDotAsNewName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "..", EINVAL},
};

void PrintTo(const RenameCase& c, std::ostream* out) { *out << c.label; }

class RenameTable : public ::testing::TestWithParam<std::tuple<Mode, RenameCase>> {
protected:
    SyscallSwap swap_;
};

TEST_P(RenameTable, OutcomeIsTheSameOnEveryFileSystem) {
    const auto& [mode, c] = GetParam();
    TempDir dir;
    c.setup(dir);
    auto expected = snapshot(dir);
    if (c.expected == 0 && c.oldName != c.newName) {
        expected[c.newName] = expected[c.oldName];
        expected.erase(c.oldName);
    }
    install(mode);

    os::Folder folder(dir.path());
    ASSERT_EQ(0, folder.error());
    EXPECT_EQ(c.expected, folder.renameNoReplace(c.oldName, c.newName)) << std::strerror(c.expected);
    EXPECT_EQ(expected, snapshot(dir));
}

std::string modeName(Mode mode) {
    switch (mode) {
    case Mode::Native: return "native";
    case Mode::NoRenameFlag: return "noRenameFlag";
    case Mode::NoRenameFlagNoLinks: return "noRenameFlagNoLinks";
    }
    return "";
}

void PrintTo(Mode mode, std::ostream* out) { *out << modeName(mode); }

INSTANTIATE_TEST_SUITE_P(Rename, RenameTable,
                         ::testing::Combine(::testing::Values(Mode::Native, Mode::NoRenameFlag,
                                                              Mode::NoRenameFlagNoLinks),
                                            ::testing::ValuesIn(kRenameCases)),
                         [](const auto& info) {
                             return modeName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).label;
                         });

class RenameFallback : public ::testing::Test {
protected:
    SyscallSwap swap_;
    TempDir dir_;
};

TEST_F(RenameFallback, WithoutRenameFlagLinksThenUnlinks) {
    dir_.touch("a.txt", "A");
    install(Mode::NoRenameFlag);
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, folder.renameNoReplace("a.txt", "a.bak"));
    EXPECT_EQ(1, calls.linkat);
    EXPECT_EQ(1, calls.unlinkat);
    EXPECT_EQ(0, calls.renameat);
    EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.bak"));
}

TEST_F(RenameFallback, WithoutHardLinksChecksThenRenames) {
    dir_.touch("a.txt", "A");
    install(Mode::NoRenameFlagNoLinks);
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, folder.renameNoReplace("a.txt", "a.bak"));
    EXPECT_EQ(1, calls.renameat);
    EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.bak"));
}

TEST_F(RenameFallback, EveryLinkFailureMeaningNoHardLinksReachesTheLastResort) {
    for (int err : {EPERM, EOPNOTSUPP, ENOSYS}) {
        TempDir dir;
        dir.touch("a.txt", "A");
        install(Mode::NoRenameFlag);
        calls.linkatError = err;
        os::Folder folder(dir.path());
        EXPECT_EQ(0, folder.renameNoReplace("a.txt", "a.bak")) << std::strerror(err);
        EXPECT_EQ(1, calls.renameat) << std::strerror(err);
        EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir.names());
    }
}

TEST_F(RenameFallback, OtherLinkFailureIsTheAnswer) {
    dir_.touch("a.txt", "A");
    install(Mode::NoRenameFlag);
    calls.linkatError = EACCES;
    os::Folder folder(dir_.path());
    EXPECT_EQ(EACCES, folder.renameNoReplace("a.txt", "a.bak"));
    EXPECT_EQ(0, calls.renameat);
    EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir_.names());
}

TEST_F(RenameFallback, UnlinkFailureTakesTheNewLinkBack) {
    dir_.touch("a.txt", "A");
    install(Mode::NoRenameFlag);
    calls.unlinkFailsFor = "a.txt";
    os::Folder folder(dir_.path());
    EXPECT_EQ(EACCES, folder.renameNoReplace("a.txt", "a.bak"));
    EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.txt"));
}

TEST_F(RenameFallback, OtherRenameErrorsComeBackUnchanged) {
    for (int err : {EACCES, EPERM, EROFS, EBUSY, EXDEV, EIO, EEXIST}) {
        TempDir dir;
        dir.touch("a.txt", "A");
        install(Mode::Native);
        calls.renameat2Error = err;
        os::Folder folder(dir.path());
        EXPECT_EQ(err, folder.renameNoReplace("a.txt", "a.bak")) << std::strerror(err);
        EXPECT_EQ(0, calls.linkat + calls.renameat) << std::strerror(err);
        EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir.names());
    }
}

TEST(Folder, MissingFolderReportsItsError) {
    TempDir dir;
    os::Folder folder(dir / "gone");
    EXPECT_EQ(ENOENT, folder.error());
    EXPECT_EQ(ENOENT, folder.renameNoReplace("a", "b"));
}

TEST(Folder, FileIsNoFolder) {
    TempDir dir;
    dir.touch("f");
    os::Folder folder(dir / "f");
    EXPECT_EQ(ENOTDIR, folder.error());
}

// A case-insensitive file system, simulated over a real folder: a name reaches the entry
// whose name equals it with ASCII case ignored.
std::string ciFolder;
std::string failSecondStepTo;  // renameat2 from a temporary name to this name answers EACCES
bool inodePerSpelling = false;  // each spelling of a name reports an inode number of its own

std::string onDisk(const char* name) {
    std::string found = name;
    if (DIR* d = opendir(ciFolder.c_str())) {
        while (dirent* e = readdir(d))
            if (strcasecmp(e->d_name, name) == 0) found = e->d_name;
        closedir(d);
    }
    return found;
}
int ciRenameat2(int od, const char* o, int nd, const char* n, unsigned f) {
    ++calls.renameat2;
    if (n == failSecondStepTo && std::strncmp(o, ".extchange-", 11) == 0) {
        errno = EACCES;
        return -1;
    }
    return os::realSyscalls().renameat2(od, onDisk(o).c_str(), nd, onDisk(n).c_str(), f);
}
int ciFstatat(int d, const char* p, struct stat* st, int f) {
    const int rc = os::realSyscalls().fstatat(d, onDisk(p).c_str(), st, f);
    if (rc == 0 && inodePerSpelling) st->st_ino ^= std::hash<std::string>{}(p) | 1u;
    return rc;
}

class CaseInsensitiveRename : public ::testing::Test {
protected:
    void SetUp() override {
        calls = Calls{};
        ciFolder = dir_.path();
        failSecondStepTo.clear();
        inodePerSpelling = false;
        os::syscalls().renameat2 = ciRenameat2;
        os::syscalls().fstatat = ciFstatat;
    }
    SyscallSwap swap_;
    TempDir dir_;
};

TEST_F(CaseInsensitiveRename, CaseOnlyChangeGoesThroughATemporaryName) {
    dir_.touch("photo.JPG", "P");
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, folder.renameNoReplace("photo.JPG", "photo.jpg"));
    EXPECT_EQ((std::vector<std::string>{"photo.jpg"}), dir_.names());
    EXPECT_EQ("P", dir_.read("photo.jpg"));
    EXPECT_EQ(3, calls.renameat2);  // the refused direct try, then the two steps
}

TEST_F(CaseInsensitiveRename, CaseOnlyChangeWhereEachSpellingHasItsOwnInode) {
    // exFAT through FUSE numbers "a.JPG" and "a.jpg" apart although they are one file.
    inodePerSpelling = true;
    dir_.touch("photo.JPG", "P");
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, folder.renameNoReplace("photo.JPG", "photo.jpg"));
    EXPECT_EQ((std::vector<std::string>{"photo.jpg"}), dir_.names());
    EXPECT_EQ("P", dir_.read("photo.jpg"));
}

TEST_F(CaseInsensitiveRename, OtherFileUnderAnotherCaseWithOwnInodeIsNotReplaced) {
    inodePerSpelling = true;
    dir_.touch("a.txt", "A");
    dir_.touch("A.TXT", "B");  // only a case-sensitive folder can hold both
    os::Folder folder(dir_.path());
    EXPECT_EQ(EEXIST, folder.renameNoReplace("a.txt", "A.TXT"));
    EXPECT_EQ((std::vector<std::string>{"A.TXT", "a.txt"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.txt"));
    EXPECT_EQ("B", dir_.read("A.TXT"));
}

TEST_F(CaseInsensitiveRename, FailedSecondStepRollsBack) {
    dir_.touch("photo.JPG", "P");
    failSecondStepTo = "photo.jpg";
    os::Folder folder(dir_.path());
    EXPECT_EQ(EACCES, folder.renameNoReplace("photo.JPG", "photo.jpg"));
    EXPECT_EQ((std::vector<std::string>{"photo.JPG"}), dir_.names());
    EXPECT_EQ("P", dir_.read("photo.JPG"));
}

TEST_F(CaseInsensitiveRename, TakenTemporaryNameIsLeftAlone) {
    const std::string taken = ".extchange-" + std::to_string(getpid()) + "-0.tmp";
    dir_.touch("photo.JPG", "P");
    dir_.touch(taken, "T");
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, folder.renameNoReplace("photo.JPG", "photo.jpg"));
    EXPECT_EQ((std::vector<std::string>{taken, "photo.jpg"}), dir_.names());
    EXPECT_EQ("T", dir_.read(taken));
    EXPECT_EQ("P", dir_.read("photo.jpg"));
}

TEST_F(CaseInsensitiveRename, OtherFileUnderAnotherCaseIsNotReplaced) {
    dir_.touch("a.txt", "A");
    dir_.touch("b.txt", "B");
    os::Folder folder(dir_.path());
    EXPECT_EQ(EEXIST, folder.renameNoReplace("a.txt", "B.TXT"));
    EXPECT_EQ((std::vector<std::string>{"a.txt", "b.txt"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.txt"));
    EXPECT_EQ("B", dir_.read("b.txt"));
}

TEST(FolderHardLinks, TwoNamesOfOneFileStayBoth) {
    // Hard links look like the case-insensitive case (one inode under both names): the
    // temporary route must end where it began.
    TempDir dir;
    dir.touch("a", "A");
    ASSERT_EQ(0, link((dir / "a").c_str(), (dir / "b").c_str()));
    os::Folder folder(dir.path());
    EXPECT_EQ(EEXIST, folder.renameNoReplace("a", "b"));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), dir.names());
}

} // namespace
