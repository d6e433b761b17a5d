// Listing a folder: every entry once with its exact bytes, its kind and its details.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "os/FolderSearch.h"
#include "SyscallSwap.h"
#include "TempDir.h"

namespace {

using os::AttrArchive;
using os::AttrDirectory;
using os::AttrHidden;
using os::AttrSystem;

const std::string LongName = std::string(251, 'L') + ".txt";  // 255 bytes

void setTime(const TempDir& dir, const std::string& name, std::int64_t seconds) {
    timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(0, utimensat(AT_FDCWD, (dir / name).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

// A folder holding one entry of every sort the listing tells apart.
class FolderSearch : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.touch("plain.txt", "12345");
        dir_.touch(".hidden", "h");
        dir_.mkdir("sub");
        dir_.mkdir(".hiddendir");
        ASSERT_EQ(0, mkfifo((dir_ / "fifo").c_str(), 0644));
        ASSERT_EQ(0, symlink("nowhere", (dir_ / "dangling").c_str()));
        ASSERT_EQ(0, symlink("sub", (dir_ / "linkdir").c_str()));
        ASSERT_EQ(0, symlink("plain.txt", (dir_ / "linkfile").c_str()));
        ASSERT_EQ(0, symlink("/dev/null", (dir_ / "linkdevice").c_str()));
        dir_.touch("readonly.txt", "ro");
        ASSERT_EQ(0, chmod((dir_ / "readonly.txt").c_str(), 0444));
        dir_.touch("\x95\x5c.txt", "sjis");
        dir_.touch("\x83\x65\x83\x58\x83\x67", "");
        dir_.touch(LongName, "");
        dir_.touch("line\nbreak", "");
        setTime(dir_, "plain.txt", 1234567890);
        setTime(dir_, "sub", 7258118400);  // 2200-01-01: no 2107 limit
        setTime(dir_, "dangling", 946684800);
    }

    std::map<std::string, os::DirEntry> search(os::SearchDepth depth) {
        os::FolderEntries entries;
        EXPECT_EQ(0, errnoOf(os::searchFolder(dir_.path(), depth, entries)));
        std::map<std::string, os::DirEntry> byName;
        for (os::DirEntry e : entries) {
            const std::string name(e.name);
            e.name = {};  // it points into entries, gone on return
            EXPECT_TRUE(byName.emplace(name, e).second) << "twice: " << name;
        }
        return byName;
    }

    TempDir dir_;
};

struct KindCase {
    std::string name;
    unsigned kinds;    // attributes without a stat where the entry type tells
    unsigned details;  // attributes after one stat per entry
};

// clang-format off
const KindCase Kinds[] = {
    {"plain.txt", AttrArchive, AttrArchive},
    {".hidden", AttrArchive | AttrHidden, AttrArchive | AttrHidden},
    {"sub", AttrDirectory, AttrDirectory},
    {".hiddendir", AttrDirectory | AttrHidden, AttrDirectory | AttrHidden},
    {"fifo", AttrSystem, AttrSystem},
    {"dangling", AttrSystem, AttrSystem},
    {"linkdir", AttrDirectory, AttrDirectory},
    {"linkfile", AttrArchive, AttrArchive},
    {"linkdevice", AttrSystem, AttrSystem},
    {"readonly.txt", AttrArchive, AttrArchive},
    {"\x95\x5c.txt", AttrArchive, AttrArchive},
    {"\x83\x65\x83\x58\x83\x67", AttrArchive, AttrArchive},
    {LongName, AttrArchive, AttrArchive},
    {"line\nbreak", AttrArchive, AttrArchive},
};
// clang-format on

TEST_F(FolderSearch, ListsEveryEntryOnceByItsBytes) {
    for (auto depth : {os::SearchDepth::Kinds, os::SearchDepth::Details}) {
        os::FolderEntries entries;
        ASSERT_EQ(0, errnoOf(os::searchFolder(dir_.path(), depth, entries)));
        std::vector<std::string> names;
        for (const auto& e : entries) names.emplace_back(e.name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir_.names(), names);
    }
}

TEST_F(FolderSearch, KindsOfEveryEntry) {
    auto kinds = search(os::SearchDepth::Kinds);
    auto details = search(os::SearchDepth::Details);
    for (const auto& c : Kinds) {
        ASSERT_TRUE(kinds.count(c.name)) << c.name;
        ASSERT_TRUE(details.count(c.name)) << c.name;
        EXPECT_EQ(c.kinds, kinds[c.name].attrs) << c.name;
        EXPECT_EQ(c.details, details[c.name].attrs) << c.name;
    }
}

TEST_F(FolderSearch, DetailsGiveSizeAndChangeTime) {
    auto details = search(os::SearchDepth::Details);
    EXPECT_EQ(5, details["plain.txt"].size);
    EXPECT_EQ(1234567890, details["plain.txt"].mtime);
    EXPECT_EQ(5, details["linkfile"].size);  // the file behind the link
    EXPECT_EQ(1234567890, details["linkfile"].mtime);
    EXPECT_EQ(4, details["\x95\x5c.txt"].size);
    EXPECT_EQ(0, details["sub"].mtime);  // a folder is never statted
    EXPECT_EQ(0, details["dangling"].size);
}

// Which names the listing statted in full (a call that waits for a network share's server),
// and which it only asked the kind of from what the system holds (one that does not).
std::vector<std::string> statted, probed;
int recordingFstatat(int d, const char* p, struct stat* st, int f) {
    statted.emplace_back(p);
    return os::realSyscalls().fstatat(d, p, st, f);
}
int recordingStatx(int d, const char* p, int f, unsigned mask, struct statx* st) {
    if ((f & AT_STATX_SYNC_TYPE) == AT_STATX_DONT_SYNC && mask == STATX_TYPE) {
        probed.emplace_back(p);
    } else {
        statted.emplace_back(p);
    }
    return os::realSyscalls().statx(d, p, f, mask, st);
}

TEST_F(FolderSearch, StatsOnlyWhatTheAnswerNeeds) {
    // A mount point of a dead network share is a folder in its parent's listing; its stat
    // would block until the server answers. Hidden entries are never shown.
    dir_.touch(".hiddenlink-target", "");
    ASSERT_EQ(0, symlink("sub", (dir_ / ".hiddenlink").c_str()));
    SyscallSwap swap;
    os::syscalls().fstatat = recordingFstatat;
    os::syscalls().statx = recordingStatx;
    // Links are asked their kind only; a full stat is for a regular file's details and for a
    // link that leads nowhere (its kind comes from the link itself). A link to a folder, say
    // the root of a dead share, is never statted in full.
    const std::set<std::string> links{"dangling", "linkdir", "linkfile", "linkdevice"};
    std::set<std::string> files{"dangling",     "linkfile",     "plain.txt",
                                "readonly.txt", "\x95\x5c.txt", "\x83\x65\x83\x58\x83\x67",
                                LongName,       "line\nbreak"};
    struct Case {
        os::SearchDepth depth;
        std::set<std::string> statted;
    };
    for (const Case& c : {Case{os::SearchDepth::Kinds, {"dangling"}}, Case{os::SearchDepth::Details, files}}) {
        statted.clear();
        probed.clear();
        os::FolderEntries entries;
        ASSERT_EQ(0, errnoOf(os::searchFolder(dir_.path(), c.depth, entries)));
        EXPECT_EQ(c.statted, std::set<std::string>(statted.begin(), statted.end()));
        EXPECT_EQ(links, std::set<std::string>(probed.begin(), probed.end()));
    }
    statted.clear();
    probed.clear();
    std::vector<std::string> names;
    ASSERT_EQ(0, errnoOf(os::listSubfolders(dir_.path(), names)));
    EXPECT_EQ(std::set<std::string>{"dangling"}, std::set<std::string>(statted.begin(), statted.end()));
    EXPECT_EQ(links, std::set<std::string>(probed.begin(), probed.end()));
}

TEST_F(FolderSearch, KindsLeaveSizeAndTimeAlone) {
    auto kinds = search(os::SearchDepth::Kinds);
    EXPECT_EQ(0, kinds["plain.txt"].size);
    EXPECT_EQ(0, kinds["plain.txt"].mtime);
}

TEST_F(FolderSearch, LargeFileSizeIsWhole) {
    int fd = open((dir_ / "big").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, 5'000'000'000LL));  // sparse, past 32 bits
    close(fd);
    EXPECT_EQ(5'000'000'000LL, search(os::SearchDepth::Details)["big"].size);
}

TEST_F(FolderSearch, OutHoldsOnlyThisListing) {
    os::FolderEntries entries;
    for (const char* name : {"stale1", "stale2", "stale3"}) entries.add(name, os::AttrArchive);
    ASSERT_EQ(0, errnoOf(os::searchFolder(dir_.path(), os::SearchDepth::Kinds, entries)));
    EXPECT_EQ(dir_.names().size(), entries.size());
}

TEST_F(FolderSearch, SubfoldersAreTheVisibleFoldersThroughLinks) {
    std::vector<std::string> names;
    ASSERT_EQ(0, errnoOf(os::listSubfolders(dir_.path(), names)));
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"linkdir", "sub"}), names);
}

// Removes the entry named victim just before its stat, as another program might.
std::string victimFolder, victim;
int vanishingFstatat(int d, const char* p, struct stat* st, int f) {
    if (p == victim) unlink((victimFolder + "/" + victim).c_str());
    return os::realSyscalls().fstatat(d, p, st, f);
}
int vanishingStatx(int d, const char* p, int f, unsigned mask, struct statx* st) {
    if (p == victim) unlink((victimFolder + "/" + victim).c_str());
    return os::realSyscalls().statx(d, p, f, mask, st);
}

TEST_F(FolderSearch, EntryThatVanishesBeforeItsStatIsSkipped) {
    SyscallSwap swap;
    os::syscalls().fstatat = vanishingFstatat;
    os::syscalls().statx = vanishingStatx;
    victimFolder = dir_.path();
    struct Case {
        os::SearchDepth depth;
        std::string victim;  // Kinds looks only at links
    };
    for (const Case& c : {Case{os::SearchDepth::Kinds, "linkfile"}, Case{os::SearchDepth::Details, "plain.txt"}}) {
        victim = c.victim;
        os::FolderEntries entries;
        ASSERT_EQ(0, errnoOf(os::searchFolder(dir_.path(), c.depth, entries)));
        EXPECT_FALSE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.name == c.victim; }));
        EXPECT_EQ(dir_.names().size(), entries.size());
    }
}

// A folder of thousands of files, whose details are looked up on several threads: each file
// gets its own size, time and read-only mark, whatever thread looked it up, and one that goes
// before its stat is left out.
TEST_F(FolderSearch, ALargeFolderGivesEachFileItsOwnDetails) {
    constexpr int Files = 9000;
    const auto nameOf = [](int i) { return "写真 " + std::to_string(i) + ".jpg"; };
    for (int i = 0; i < Files; ++i) {
        const std::string name = nameOf(i);
        const int fd = open((dir_ / name).c_str(), O_CREAT | O_WRONLY, i % 7 == 0 ? 0444 : 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(0, ftruncate(fd, i));
        close(fd);
        setTime(dir_, name, 1'500'000'000 + i);
    }
    SyscallSwap swap;
    os::syscalls().fstatat = vanishingFstatat;
    victimFolder = dir_.path();
    victim = nameOf(Files / 2);
    const std::map<std::string, os::DirEntry> found = search(os::SearchDepth::Details);
    EXPECT_EQ(dir_.names().size(), found.size());
    EXPECT_EQ(0u, found.count(victim));
    for (int i = 0; i < Files; ++i) {
        if (i == Files / 2) continue;
        const auto it = found.find(nameOf(i));
        ASSERT_NE(found.end(), it) << nameOf(i);
        EXPECT_EQ(i, it->second.size) << nameOf(i);
        EXPECT_EQ(1'500'000'000 + i, it->second.mtime) << nameOf(i);
        EXPECT_EQ(AttrArchive, it->second.attrs) << nameOf(i);
    }
    // The other sorts of entry are as in a small folder.
    EXPECT_EQ(5, found.at("plain.txt").size);
    EXPECT_EQ(5, found.at("linkfile").size);
    EXPECT_EQ(AttrDirectory, found.at("sub").attrs);
    EXPECT_EQ(AttrArchive | AttrHidden, found.at(".hidden").attrs);
    EXPECT_EQ(0, found.at(".hidden").size);
}

// A folder whose reading breaks off with EIO (a failing disk, a share gone away) after
// readsLeft entries, "." and ".." included.
int readsLeft = 0;
int entriesGiven = 0;  // of those, the ones that are not "." or ".."
dirent* failingReaddir(DIR* d) {
    if (readsLeft-- <= 0) {
        errno = EIO;
        return nullptr;
    }
    dirent* e = os::realSyscalls().readdir(d);
    if (e && std::string_view(e->d_name) != "." && std::string_view(e->d_name) != "..") ++entriesGiven;
    return e;
}

TEST_F(FolderSearch, ReadErrorIsReportedAndWhatWasReadIsKept) {
    SyscallSwap swap;
    os::syscalls().readdir = failingReaddir;
    for (int reads : {0, 6}) {
        SCOPED_TRACE(reads);
        readsLeft = reads;
        entriesGiven = 0;
        os::FolderEntries entries;
        EXPECT_EQ(EIO, errnoOf(os::searchFolder(dir_.path(), os::SearchDepth::Details, entries)));
        EXPECT_EQ(static_cast<size_t>(entriesGiven), entries.size());
        EXPECT_LT(entries.size(), dir_.names().size());
    }
    readsLeft = 6;
    std::vector<std::string> names;
    EXPECT_EQ(EIO, errnoOf(os::listSubfolders(dir_.path(), names)));
}

struct ErrorCase {
    const char* label;
    std::string (*path)(const TempDir&);
    int expected;
};

// clang-format off
const ErrorCase Errors[] = {
    {"missing", [](const TempDir& d) { return d / "gone"; }, ENOENT},
    {"file", [](const TempDir& d) { d.touch("f"); return d / "f"; }, ENOTDIR},
    {"belowAFile", [](const TempDir& d) { d.touch("f"); return d / "f/x"; }, ENOTDIR},
    {"tooLong", [](const TempDir& d) { return d / std::string(300, 'x'); }, ENAMETOOLONG},
    {"removedFolder", [](const TempDir& d) { d.mkdir("r"); rmdir((d / "r").c_str()); return d / "r"; }, ENOENT},
};
// clang-format on

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.label;
}

class FolderSearchErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FolderSearchErrors, ReportTheErrno) {
    TempDir dir;
    std::string path = GetParam().path(dir);
    os::FolderEntries entries;
    EXPECT_EQ(GetParam().expected, errnoOf(os::searchFolder(path, os::SearchDepth::Details, entries)));
    EXPECT_TRUE(entries.empty());
    std::vector<std::string> names;
    EXPECT_EQ(GetParam().expected, errnoOf(os::listSubfolders(path, names)));
}

INSTANTIATE_TEST_SUITE_P(Search, FolderSearchErrors, ::testing::ValuesIn(Errors),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FolderSearchAccess, UnreadableFolderIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root: folder permissions are not enforced";
    TempDir dir;
    dir.mkdir("locked");
    ASSERT_EQ(0, chmod((dir / "locked").c_str(), 0));
    os::FolderEntries entries;
    EXPECT_EQ(Refusal::NotAllowed, refusalOf(os::searchFolder(dir / "locked", os::SearchDepth::Kinds, entries)));
}

TEST(FolderSearchEmpty, EmptyFolderGivesNothing) {
    TempDir dir;
    os::FolderEntries entries;
    EXPECT_EQ(0, errnoOf(os::searchFolder(dir.path(), os::SearchDepth::Details, entries)));
    EXPECT_TRUE(entries.empty());
}

}  // namespace
