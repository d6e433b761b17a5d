// Renaming inside a folder never replaces an entry, whatever the file system offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os/Folder.h"
#include "os/FolderSearch.h"
#include "SyscallSwap.h"
#include "TempDir.h"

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

// The file system under the rename, simulated over a real folder: which calls the rename
// made, the faults to answer with, and optionally letter case ignored.
struct Calls {
    int renameat2 = 0, renameat = 0, linkat = 0, unlinkat = 0, openat = 0, mkdirat = 0, fstatat = 0;
    int renameat2Error = 0;      // answered by every renameat2 when not 0
    int linkatError = 0;         // answered by every linkat when not 0
    int renameatError = 0;       // answered by every renameat when not 0
    std::string unlinkFailsFor;  // unlinkat of this name answers EACCES
    // Another program at work: called before each call the rename makes, with the call's
    // name and the path it names (the new path for a move).
    std::function<void(const char* call, const char* path)> before;
    // Called after the real linkat.
    std::function<void()> afterLink;
    // A look-up or reservation of this name (fstatat, openat, mkdirat) answers EACCES.
    std::string lookupFailsFor;

    // Case-insensitive when set: in this folder a name reaches the entry spelled exactly
    // like it, else one whose name equals it with ASCII case ignored.
    std::string caseInsensitiveFolder;
    // The lease on a reservation: refused with this errno when not 0 (as on a file system
    // without leases), else granted and, once brokenBy names a call, broken before it.
    int leaseError = EINVAL;
    std::string leaseBrokenBefore;
    bool leaseBroken = false;
    int leases = 0;
    std::string failSecondStepTo;   // a move from a temporary name to this name answers EACCES
    bool failWayBack = false;       // so does every other move from a temporary name
    bool inodePerSpelling = false;  // a spelling other than the stored one has an inode number of its own
    // As sshfs shows a file: one link counted, and each name of a file with several an inode
    // number of its own.
    bool linksUntold = false;
};
Calls calls;

void otherProgram(const char* call, const char* path) {
    if (calls.before) calls.before(call, path);
    if (calls.leases > 0 && call == calls.leaseBrokenBefore) calls.leaseBroken = true;
}

// The name as the folder stores it: itself, or on a case-insensitive file system the entry
// that the name reaches.
std::string onDisk(const char* name) {
    std::string found = name;
    if (calls.caseInsensitiveFolder.empty()) return found;
    if (DIR* d = opendir(calls.caseInsensitiveFolder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, name) == 0) {
                found = name;
                break;
            }
            if (strcasecmp(e->d_name, name) == 0) found = e->d_name;
        }
        closedir(d);
    }
    return found;
}

// True, with errno set, when the test refuses this move from a temporary name.
bool refusedMove(const char* o, const char* n) {
    if (std::strstr(o, ".extchange-tmp") == nullptr || (n != calls.failSecondStepTo && !calls.failWayBack))
        return false;
    errno = EACCES;
    return true;
}

int countingRenameat2(int od, const char* o, int nd, const char* n, unsigned f) {
    ++calls.renameat2;
    otherProgram("renameat2", n);
    if (calls.renameat2Error) {
        errno = calls.renameat2Error;
        return -1;
    }
    if (refusedMove(o, n)) return -1;
    return os::realSyscalls().renameat2(od, onDisk(o).c_str(), nd, onDisk(n).c_str(), f);
}
int countingRenameat(int od, const char* o, int nd, const char* n) {
    ++calls.renameat;
    otherProgram("renameat", n);
    if (calls.renameatError) {
        errno = calls.renameatError;
        return -1;
    }
    if (refusedMove(o, n)) return -1;
    return os::realSyscalls().renameat(od, onDisk(o).c_str(), nd, onDisk(n).c_str());
}
int countingLinkat(int od, const char* o, int nd, const char* n, int f) {
    ++calls.linkat;
    otherProgram("linkat", n);
    if (calls.linkatError) {
        errno = calls.linkatError;
        return -1;
    }
    const int rc = os::realSyscalls().linkat(od, o, nd, n, f);
    if (rc == 0 && calls.afterLink) calls.afterLink();
    return rc;
}
int countingUnlinkat(int d, const char* p, int f) {
    ++calls.unlinkat;
    otherProgram("unlinkat", p);
    if (p == calls.unlinkFailsFor) {
        errno = EACCES;
        return -1;
    }
    return os::realSyscalls().unlinkat(d, onDisk(p).c_str(), f);
}
// True, with errno set, when the test refuses a look-up of this name.
bool refused(const char* p) {
    if (p != calls.lookupFailsFor) return false;
    errno = EACCES;
    return true;
}
int countingFstatat(int d, const char* p, struct stat* st, int f) {
    ++calls.fstatat;
    otherProgram("fstatat", p);
    if (refused(p)) return -1;
    const std::string stored = onDisk(p);
    const int rc = os::realSyscalls().fstatat(d, stored.c_str(), st, f);
    if (rc == 0 && calls.inodePerSpelling && stored != p) st->st_ino ^= std::hash<std::string>{}(p) | 1u;
    if (rc == 0 && calls.linksUntold) {
        if (st->st_nlink > 1) st->st_ino ^= std::hash<std::string>{}(p) | 1u;
        st->st_nlink = 1;
    }
    return rc;
}
int countingOpenat(int d, const char* p, int f, mode_t m) {
    ++calls.openat;
    otherProgram("openat", p);
    if (refused(p)) return -1;
    return os::realSyscalls().openat(d, onDisk(p).c_str(), f, m);
}
int countingMkdirat(int d, const char* p, mode_t m) {
    ++calls.mkdirat;
    otherProgram("mkdirat", p);
    if (refused(p)) return -1;
    return os::realSyscalls().mkdirat(d, onDisk(p).c_str(), m);
}

// Leases are simulated: a real one would hold up the test's own other program, which acts on
// the same thread, for the system's whole lease break time.
int simulatedLease(int, int cmd, int type) {
    if (cmd == F_SETLEASE) {
        if (calls.leaseError) {
            errno = calls.leaseError;
            return -1;
        }
        calls.leases += type == F_WRLCK ? 1 : 0;
        return 0;
    }
    return calls.leaseBroken ? F_UNLCK : F_WRLCK;
}

// The file system under test: as it is, without RENAME_NOREPLACE, without hard links too
// (exFAT and FAT through FUSE), or with hard links that cannot be told from other files (sshfs).
enum class Mode { Native, NoRenameFlag, NoRenameFlagNoLinks, NoRenameFlagUntoldLinks };

void install(Mode mode) {
    calls = Calls{};
    os::Syscalls& sc = os::syscalls();
    sc.renameat2 = countingRenameat2;
    sc.renameat = countingRenameat;
    sc.linkat = countingLinkat;
    sc.unlinkat = countingUnlinkat;
    sc.fstatat = countingFstatat;
    sc.openat = countingOpenat;
    sc.mkdirat = countingMkdirat;
    sc.lease = simulatedLease;
    if (mode != Mode::Native) calls.renameat2Error = EINVAL;
    if (mode == Mode::NoRenameFlagNoLinks) calls.linkatError = EPERM;
    if (mode == Mode::NoRenameFlagUntoldLinks) calls.linksUntold = true;
}

const std::string LongName = std::string(251, 'n') + ".txt";  // 255 bytes, the limit

struct RenameCase {
    const char* label;
    void (*setup)(const TempDir&);
    std::string oldName;
    std::string newName;
    int expected;
};

// clang-format off
const RenameCase RenameCases[] = {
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
    {"longestName", [](const TempDir& d) { d.touch("s", "S"); }, "s", LongName, 0},
    {"nameTooLong", [](const TempDir& d) { d.touch(LongName, "L"); }, LongName, LongName + ".x", ENAMETOOLONG},
    {"slashInNewName", [](const TempDir& d) { d.touch("a.txt", "A"); d.mkdir("sub"); }, "a.txt", "sub/a.txt", EINVAL},
    {"dotDotAsNewName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "..", EINVAL},
};
// clang-format on

void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.label;
}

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
    ASSERT_EQ(0, errnoOf(folder.error()));
    EXPECT_EQ(c.expected, errnoOf(folder.renameNoReplace(c.oldName, c.newName))) << std::strerror(c.expected);
    EXPECT_EQ(expected, snapshot(dir));
}

std::string modeName(Mode mode) {
    switch (mode) {
    case Mode::Native: return "native";
    case Mode::NoRenameFlag: return "noRenameFlag";
    case Mode::NoRenameFlagNoLinks: return "noRenameFlagNoLinks";
    case Mode::NoRenameFlagUntoldLinks: return "noRenameFlagUntoldLinks";
    }
    return "";
}

void PrintTo(Mode mode, std::ostream* out) {
    *out << modeName(mode);
}

INSTANTIATE_TEST_SUITE_P(Rename, RenameTable,
                         ::testing::Combine(::testing::Values(Mode::Native, Mode::NoRenameFlag,
                                                              Mode::NoRenameFlagNoLinks, Mode::NoRenameFlagUntoldLinks),
                                            ::testing::ValuesIn(RenameCases)),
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
    EXPECT_EQ(0, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));
    // The folder's one look at its links (a file of its own linked, both names taken out),
    // then the move.
    EXPECT_EQ(2, calls.linkat);
    EXPECT_EQ(3, calls.unlinkat);
    EXPECT_EQ(0, calls.renameat);
    EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.bak"));
}

TEST_F(RenameFallback, WithoutHardLinksReservesTheNameThenRenamesOntoIt) {
    dir_.touch("a.txt", "A");
    install(Mode::NoRenameFlagNoLinks);
    bool reservedBeforeRename = false;
    calls.before = [&](const char* call, const char* path) {
        if (std::string(call) == "renameat") reservedBeforeRename = dir_.exists("a.bak") && dir_.read("a.bak").empty();
        (void)path;
    };
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));
    EXPECT_EQ(2, calls.openat);  // the folder's look at its links, the reservation
    EXPECT_EQ(1, calls.renameat);
    EXPECT_TRUE(reservedBeforeRename);
    EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.bak"));
}

TEST_F(RenameFallback, FolderWithoutHardLinksReservesAFolder) {
    dir_.mkdir("d");
    dir_.touch("d/inner", "I");
    install(Mode::NoRenameFlag);  // a folder cannot be linked in any case
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, errnoOf(folder.renameNoReplace("d", "d.old")));
    EXPECT_EQ(0, calls.linkat);
    EXPECT_EQ(1, calls.mkdirat);
    EXPECT_EQ((std::vector<std::string>{"d.old"}), dir_.names());
    EXPECT_EQ("I", dir_.read("d.old/inner"));
}

TEST_F(RenameFallback, FailedMoveGivesTheReservedNameBack) {
    for (bool folderSource : {false, true}) {
        SCOPED_TRACE(folderSource ? "folder" : "file");
        TempDir dir;
        if (folderSource)
            dir.mkdir("a.txt");
        else
            dir.touch("a.txt", "A");
        install(Mode::NoRenameFlagNoLinks);
        calls.renameatError = EACCES;
        os::Folder folder(dir.path());
        EXPECT_EQ(EACCES, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));
        EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir.names());
    }
}

// How another program saves a file under the target name.
enum class Save {
    Exclusive,    // creates it with O_EXCL, as a careful program does
    ReplaceOver,  // renames a file of its own over the name
    IntoTheName,  // opens the name with O_CREAT | O_TRUNC and writes, as most programs do
};

// What another program does to the target name, and when.
struct RaceCase {
    const char* label;
    Mode mode;
    std::string when;  // before which call the other program acts
    int nth;           // at the nth such call
    Save save;
};

void PrintTo(const RaceCase& c, std::ostream* out) {
    *out << c.label;
}

class RenameRace : public ::testing::TestWithParam<RaceCase> {
protected:
    SyscallSwap swap_;
    TempDir dir_;
};

// However the other program gets at the name, a file it made stays whole; the source is
// then still under its own name (EEXIST, or EBUSY), else renamed.
TEST_P(RenameRace, TheOtherProgramsFileIsNeverReplaced) {
    const RaceCase& c = GetParam();
    dir_.touch("a.txt", "mine");
    install(c.mode);
    int seen = 0;
    bool tried = false, otherMadeIt = false;
    calls.before = [&](const char* call, const char*) {
        if (c.when != call || ++seen != c.nth) return;
        tried = true;
        if (c.save == Save::ReplaceOver) {
            dir_.touch("other.tmp", "theirs");
            otherMadeIt = ::rename((dir_ / "other.tmp").c_str(), (dir_ / "a.bak").c_str()) == 0;
        } else {
            const int flags = c.save == Save::Exclusive ? O_EXCL : O_TRUNC;
            const int fd = ::open((dir_ / "a.bak").c_str(), O_CREAT | O_WRONLY | flags, 0644);
            if (fd >= 0) {
                otherMadeIt = ::write(fd, "theirs", 6) == 6;
                ::close(fd);
            }
        }
    };
    os::Folder folder(dir_.path());
    const int err = errnoOf(folder.renameNoReplace("a.txt", "a.bak"));
    ASSERT_TRUE(tried) << "the other program never got to act";
    if (otherMadeIt) {
        EXPECT_TRUE(err == EEXIST || err == EBUSY) << std::strerror(err);
        EXPECT_EQ("theirs", dir_.read("a.bak"));
        EXPECT_EQ("mine", dir_.read("a.txt"));
        EXPECT_EQ((std::vector<std::string>{"a.bak", "a.txt"}), dir_.names());
    } else {
        EXPECT_EQ(0, err) << std::strerror(err);
        EXPECT_EQ("mine", dir_.read("a.bak"));
        EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir_.names());
    }
}

const RaceCase Races[] = {
    {"noLinks_createdBeforeReserving", Mode::NoRenameFlagNoLinks, "openat", 1, Save::Exclusive},
    // The moment before the move itself: a look at the name before the move cannot see this.
    {"noLinks_createdBeforeTheMove", Mode::NoRenameFlagNoLinks, "renameat", 1, Save::Exclusive},
    {"noLinks_savedOverTheReservation", Mode::NoRenameFlagNoLinks, "fstatat", 2, Save::ReplaceOver},
    // A program that saves the ordinary way writes into the empty reservation itself.
    {"noLinks_savedIntoTheReservation", Mode::NoRenameFlagNoLinks, "fstatat", 2, Save::IntoTheName},
    {"links_createdBeforeTheLink", Mode::NoRenameFlag, "linkat", 2, Save::Exclusive},
    // Saved over the new name between the link and the look at it (the fourth, after the source
    // and the folder's look at its links): that file is theirs, and stays.
    {"links_savedOverTheNewNameAfterTheLink", Mode::NoRenameFlag, "fstatat", 4, Save::ReplaceOver},
    // Links that cannot be told from other files are not used: the name is reserved (looked at
    // fourth, after the source and the folder's two names of its look at links).
    {"untoldLinks_savedOverTheReservation", Mode::NoRenameFlagUntoldLinks, "fstatat", 4, Save::ReplaceOver},
    {"untoldLinks_savedIntoTheReservation", Mode::NoRenameFlagUntoldLinks, "fstatat", 4, Save::IntoTheName},
    {"native_createdBeforeTheMove", Mode::Native, "renameat2", 1, Save::Exclusive},
    {"native_savedBeforeTheMove", Mode::Native, "renameat2", 1, Save::IntoTheName},
};

INSTANTIATE_TEST_SUITE_P(Rename, RenameRace, ::testing::ValuesIn(Races),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RenameFallback, ReservationWrittenIntoWhenTheMoveFailsIsLeftToItsWriter) {
    dir_.touch("a.txt", "mine");
    install(Mode::NoRenameFlagNoLinks);
    calls.renameatError = EACCES;
    calls.before = [&](const char* call, const char*) {
        if (std::string(call) == "renameat") dir_.touch("a.bak", "theirs");
    };
    os::Folder folder(dir_.path());
    EXPECT_EQ(EEXIST, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));  // the name was taken meanwhile
    EXPECT_EQ("theirs", dir_.read("a.bak"));
    EXPECT_EQ("mine", dir_.read("a.txt"));
}

TEST_F(RenameFallback, ReservationOpenedByAnotherProgramIsLeftToIt) {
    struct Row {
        const char* row;
        int leaseError;            // the lease refused with this, else granted
        const char* brokenBefore;  // another program opens the reservation before this call
        int expected;
    };
    const Row rows[] = {
        {"granted", 0, "", 0},
        {"openBeforeTheLook", 0, "fstatat", EEXIST},
        {"openBeforeTheMove", 0, "renameat", 0},  // the remaining window: unseen
        {"alreadyOpen", EAGAIN, "", EEXIST},
        {"noLeases", EINVAL, "", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        TempDir dir;
        dir.touch("a.txt", "mine");
        install(Mode::NoRenameFlagNoLinks);
        calls.leaseError = r.leaseError;
        calls.leaseBrokenBefore = r.brokenBefore;
        os::Folder folder(dir.path());
        EXPECT_EQ(r.expected, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));
        if (r.expected == 0) {
            EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir.names());
            EXPECT_EQ("mine", dir.read("a.bak"));
        } else {
            // The reservation is the other program's now, empty as it found it.
            EXPECT_EQ((std::vector<std::string>{"a.bak", "a.txt"}), dir.names());
            EXPECT_EQ("mine", dir.read("a.txt"));
        }
    }
}

TEST_F(RenameFallback, ABatchAsksForWhatTheFileSystemLacksOnce) {
    // Files and a folder, renamed through one open folder as a batch does.
    const std::vector<std::string> names{"a.txt", "b.txt", "c.txt", "d"};
    for (const std::string& name : names) {
        if (name == "d") {
            dir_.mkdir("d");
            dir_.touch("d/inner", "I");
        } else {
            dir_.touch(name, name);
        }
    }
    install(Mode::NoRenameFlagNoLinks);
    os::Folder folder(dir_.path());
    std::vector<Calls> after;
    for (const std::string& name : names) {
        EXPECT_EQ(0, errnoOf(folder.renameNoReplace(name, name + ".bak"))) << name;
        after.push_back(calls);
    }
    EXPECT_EQ((std::vector<std::string>{"a.txt.bak", "b.txt.bak", "c.txt.bak", "d.bak"}), dir_.names());
    EXPECT_EQ("b.txt", dir_.read("b.txt.bak"));
    EXPECT_EQ("I", dir_.read("d.bak/inner"));
    // The first file learns that both are refused.
    EXPECT_EQ(1, after[0].renameat2);
    EXPECT_EQ(1, after[0].linkat);
    // The next files: reserve the name, look at the reservation once, rename onto it.
    for (std::size_t i = 1; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(0, after[i].renameat2 - after[i - 1].renameat2);
        EXPECT_EQ(0, after[i].linkat - after[i - 1].linkat);
        EXPECT_EQ(1, after[i].openat - after[i - 1].openat);
        EXPECT_EQ(1, after[i].fstatat - after[i - 1].fstatat);
        EXPECT_EQ(1, after[i].renameat - after[i - 1].renameat);
    }
    // The folder finds out by the rename that a file cannot take it, and reserves a folder.
    EXPECT_EQ(0, after[3].renameat2 - after[2].renameat2);
    EXPECT_EQ(1, after[3].mkdirat - after[2].mkdirat);
}

TEST_F(RenameFallback, SourceReplacedAfterTheLinkIsLeftAloneAndReported) {
    // Another program saves a new file under the old name between the link and the unlink:
    // unlinking the old name then would throw its file away.
    dir_.touch("a.txt", "old");
    install(Mode::NoRenameFlag);
    calls.afterLink = [&] {
        if (!dir_.exists("a.bak")) return;  // the folder's look at its links
        dir_.touch("saved.tmp", "new");
        ASSERT_EQ(0, ::rename((dir_ / "saved.tmp").c_str(), (dir_ / "a.txt").c_str()));
    };
    os::Folder folder(dir_.path());
    EXPECT_EQ(EBUSY, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));
    EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir_.names());
    EXPECT_EQ("new", dir_.read("a.txt"));
}

TEST_F(RenameFallback, EveryLinkFailureMeaningNoHardLinksReachesTheLastResort) {
    for (int err : {EPERM, EOPNOTSUPP, ENOSYS}) {
        TempDir dir;
        dir.touch("a.txt", "A");
        install(Mode::NoRenameFlag);
        calls.linkatError = err;
        os::Folder folder(dir.path());
        EXPECT_EQ(0, errnoOf(folder.renameNoReplace("a.txt", "a.bak"))) << std::strerror(err);
        EXPECT_EQ(1, calls.renameat) << std::strerror(err);
        EXPECT_EQ((std::vector<std::string>{"a.bak"}), dir.names());
    }
}

TEST_F(RenameFallback, OtherLinkFailureIsTheAnswer) {
    dir_.touch("a.txt", "A");
    install(Mode::NoRenameFlag);
    calls.linkatError = EACCES;
    os::Folder folder(dir_.path());
    EXPECT_EQ(EACCES, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));
    EXPECT_EQ(0, calls.renameat);
    EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir_.names());
}

TEST_F(RenameFallback, UnlinkFailureTakesTheNewLinkBack) {
    dir_.touch("a.txt", "A");
    install(Mode::NoRenameFlag);
    calls.unlinkFailsFor = "a.txt";
    os::Folder folder(dir_.path());
    EXPECT_EQ(EACCES, errnoOf(folder.renameNoReplace("a.txt", "a.bak")));
    EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir_.names());
    EXPECT_EQ("A", dir_.read("a.txt"));
}

TEST_F(RenameFallback, LastResortRefusedLookUpOfTheTargetIsTheAnswer) {
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "folder" : "file");
        TempDir dir;
        if (folder)
            dir.mkdir("a.txt");
        else
            dir.touch("a.txt", "A");
        const auto before = snapshot(dir);
        install(Mode::NoRenameFlagNoLinks);
        calls.lookupFailsFor = "a.bak";
        os::Folder f(dir.path());
        EXPECT_EQ(EACCES, errnoOf(f.renameNoReplace("a.txt", "a.bak")));
        EXPECT_EQ(0, calls.renameat);
        EXPECT_EQ(before, snapshot(dir));
    }
}

TEST_F(RenameFallback, OtherRenameErrorsComeBackUnchanged) {
    for (int err : {EACCES, EPERM, EROFS, EBUSY, EXDEV, EIO, EEXIST}) {
        TempDir dir;
        dir.touch("a.txt", "A");
        install(Mode::Native);
        calls.renameat2Error = err;
        os::Folder folder(dir.path());
        EXPECT_EQ(err, errnoOf(folder.renameNoReplace("a.txt", "a.bak"))) << std::strerror(err);
        EXPECT_EQ(0, calls.linkat + calls.renameat) << std::strerror(err);
        EXPECT_EQ((std::vector<std::string>{"a.txt"}), dir.names());
    }
}

// A case-insensitive file system without hard links, with RENAME_NOREPLACE or, as the
// parameter says, like exFAT through FUSE without it.
class CaseInsensitiveRename : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        install(GetParam() ? Mode::NoRenameFlagNoLinks : Mode::Native);
        calls.linkatError = EPERM;  // no hard links either way
        calls.caseInsensitiveFolder = dir_.path();
    }
    SyscallSwap swap_;
    TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(Rename, CaseInsensitiveRename, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "noRenameFlagNoLinks" : "native"; });

TEST_P(CaseInsensitiveRename, CaseOnlyChangeGoesThroughATemporaryName) {
    dir_.touch("photo.JPG", "P");
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, errnoOf(folder.renameNoReplace("photo.JPG", "photo.jpg")));
    EXPECT_EQ((std::vector<std::string>{"photo.jpg"}), dir_.names());
    EXPECT_EQ("P", dir_.read("photo.jpg"));
    if (!GetParam())
        EXPECT_EQ(3, calls.renameat2);  // the refused direct try, then the two steps
    else
        EXPECT_EQ(2, calls.renameat);  // the two steps, each onto its reserved name
}

TEST_P(CaseInsensitiveRename, CaseOnlyChangeWhereEachSpellingHasItsOwnInode) {
    // exFAT through FUSE numbers "a.JPG" and "a.jpg" apart although they are one file.
    calls.inodePerSpelling = true;
    dir_.touch("photo.JPG", "P");
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, errnoOf(folder.renameNoReplace("photo.JPG", "photo.jpg")));
    EXPECT_EQ((std::vector<std::string>{"photo.jpg"}), dir_.names());
    EXPECT_EQ("P", dir_.read("photo.jpg"));
}

dirent* unreadableFolder(DIR*) {
    errno = EIO;
    return nullptr;
}

TEST_P(CaseInsensitiveRename, CaseOnlyChangeWhereTheFolderCannotBeReadIsLeftAlone) {
    // With an inode number per spelling, only the folder's listing tells the source seen
    // under another case from another file; without it, the name counts as taken.
    calls.inodePerSpelling = true;
    os::syscalls().readdir = unreadableFolder;
    dir_.touch("photo.JPG", "P");
    os::Folder folder(dir_.path());
    EXPECT_EQ(EEXIST, errnoOf(folder.renameNoReplace("photo.JPG", "photo.jpg")));
    EXPECT_EQ((std::vector<std::string>{"photo.JPG"}), dir_.names());
    EXPECT_EQ("P", dir_.read("photo.JPG"));
}

TEST_P(CaseInsensitiveRename, FailedSecondStepGoesBack) {
    dir_.touch("photo.JPG", "P");
    calls.failSecondStepTo = "photo.jpg";
    os::Folder folder(dir_.path());
    std::string leftAt;
    EXPECT_EQ(EACCES, errnoOf(folder.renameNoReplace("photo.JPG", "photo.jpg", &leftAt)));
    EXPECT_EQ((std::vector<std::string>{"photo.JPG"}), dir_.names());
    EXPECT_EQ("P", dir_.read("photo.JPG"));
    EXPECT_EQ("", leftAt);
}

TEST_P(CaseInsensitiveRename, NoWayBackLeavesTheFileBesideItsNameAndSaysWhere) {
    dir_.touch("photo.JPG", "P");
    calls.failSecondStepTo = "photo.jpg";
    calls.failWayBack = true;
    os::Folder folder(dir_.path());
    std::string leftAt;
    EXPECT_EQ(EACCES, errnoOf(folder.renameNoReplace("photo.JPG", "photo.jpg", &leftAt)));
    EXPECT_EQ("photo.JPG.extchange-tmp", leftAt);  // shown beside the original, not hidden
    EXPECT_EQ((std::vector<std::string>{leftAt}), dir_.names());
    EXPECT_EQ("P", dir_.read(leftAt));
}

TEST_P(CaseInsensitiveRename, TakenTemporaryNamesAreLeftAloneAndNeverRunOut) {
    // Names left by earlier failures, more than any fixed small number of tries.
    std::vector<std::string> expected{"photo.jpg"};
    for (unsigned n = 1; n <= 150; ++n) {
        const std::string taken = os::Folder::temporaryName("photo.JPG", n);
        dir_.touch(taken, "T" + std::to_string(n));
        expected.push_back(taken);
    }
    std::sort(expected.begin(), expected.end());
    dir_.touch("photo.JPG", "P");
    os::Folder folder(dir_.path());
    EXPECT_EQ(0, errnoOf(folder.renameNoReplace("photo.JPG", "photo.jpg")));
    EXPECT_EQ(expected, dir_.names());
    EXPECT_EQ("P", dir_.read("photo.jpg"));
    EXPECT_EQ("T1", dir_.read(os::Folder::temporaryName("photo.JPG", 1)));
    EXPECT_EQ("T150", dir_.read(os::Folder::temporaryName("photo.JPG", 150)));
}

TEST_P(CaseInsensitiveRename, OtherFileUnderAnotherCaseIsNotReplaced) {
    struct Row {
        const char* row;
        std::string other;    // the file beside a.txt
        std::string newName;  // a.txt's new name: other under another case
        bool inodePerSpelling;
    };
    const Row rows[] = {
        {"other_name", "b.txt", "B.TXT", false},
        // Only a case-sensitive folder can hold both; seen as exFAT through FUSE sees it.
        {"same_name_own_inode", "A.TXT", "A.TXT", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        TempDir dir;
        calls.caseInsensitiveFolder = dir.path();
        calls.inodePerSpelling = r.inodePerSpelling;
        dir.touch("a.txt", "A");
        dir.touch(r.other, "B");
        std::vector<std::string> both{"a.txt", r.other};
        std::sort(both.begin(), both.end());
        os::Folder folder(dir.path());
        EXPECT_EQ(EEXIST, errnoOf(folder.renameNoReplace("a.txt", r.newName)));
        EXPECT_EQ(both, dir.names());
        EXPECT_EQ("A", dir.read("a.txt"));
        EXPECT_EQ("B", dir.read(r.other));
    }
}

// A batch killed in the middle of a rename, at each call where something is half done, on a
// file system without RENAME_NOREPLACE or hard links: every entry left is one the file list
// shows (a plain file, not hidden), the content is whole under one of them, and the only
// other thing left is an empty file under the new name.
TEST(RenameKilled, LeavesOnlyVisibleEntriesAndTheContentWhole) {
    struct Row {
        const char* row;
        std::string oldName, newName;
        const char* killedBefore;  // the call the kill comes before
        int nth;
    };
    const Row rows[] = {
        {"reservedNotMoved", "a.txt", "a.txt.bak", "renameat", 1},
        {"caseOnly_atTheTemporaryName", "photo.JPG", "photo.jpg", "openat", 3},
        {"caseOnly_reservedNotMovedBack", "photo.JPG", "photo.jpg", "renameat", 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        TempDir dir;
        dir.touch(r.oldName, "content");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            install(Mode::NoRenameFlagNoLinks);
            calls.caseInsensitiveFolder = dir.path();
            int seen = 0;
            calls.before = [&](const char* call, const char*) {
                if (r.killedBefore == std::string(call) && ++seen == r.nth) ::raise(SIGKILL);
            };
            os::Folder folder(dir.path());
            folder.renameNoReplace(r.oldName, r.newName);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the rename ended before the kill";

        os::FolderEntries entries;
        ASSERT_EQ(0, errnoOf(os::searchFolder(dir.path(), os::SearchDepth::Details, entries)));
        int whole = 0;
        for (const os::DirEntry e : entries) {
            SCOPED_TRACE(e.name);
            EXPECT_EQ(0u, e.attrs & (os::AttrHidden | os::AttrSystem | os::AttrDirectory));
            const std::string content = dir.read(std::string(e.name));
            if (content == "content")
                ++whole;
            else
                EXPECT_EQ("", content);
        }
        EXPECT_EQ(1, whole);
    }
}

TEST(FolderTemporaryName, TheNameWithASuffixWithinTheLengthLimit) {
    const std::string a3 = "\xe3\x81\x82";  // あ, three bytes
    std::string long3;
    for (int i = 0; i < 85; ++i) long3 += a3;  // 255 bytes
    std::string cut3;
    for (int i = 0; i < 80; ++i) cut3 += a3;  // whole characters only
    struct Case {
        std::string name;
        unsigned n;
        std::string expected;
    };
    const Case cases[] = {
        {"photo.JPG", 1, "photo.JPG.extchange-tmp"},
        {"photo.JPG", 2, "photo.JPG.extchange-tmp2"},
        {"README", 1000000, "README.extchange-tmp1000000"},
        {std::string(255, 'n'), 1, std::string(241, 'n') + ".extchange-tmp"},
        {std::string(255, 'n'), 10, std::string(239, 'n') + ".extchange-tmp10"},
        {long3, 1, cut3 + ".extchange-tmp"},
    };
    for (const Case& c : cases) {
        const std::string got = os::Folder::temporaryName(c.name, c.n);
        EXPECT_EQ(c.expected, got) << c.name.size() << " bytes, n " << c.n;
        EXPECT_LE(got.size(), 255u);
    }
}

TEST(FolderHardLinks, TwoNamesOfOneFileStayBoth) {
    // Hard links look like the case-insensitive case (one inode under both names): the
    // temporary route must end where it began.
    TempDir dir;
    dir.touch("a", "A");
    ASSERT_EQ(0, link((dir / "a").c_str(), (dir / "b").c_str()));
    os::Folder folder(dir.path());
    EXPECT_EQ(EEXIST, errnoOf(folder.renameNoReplace("a", "b")));
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), dir.names());
}

}  // namespace
