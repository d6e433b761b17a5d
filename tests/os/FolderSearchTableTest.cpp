// Listing a folder: every entry once with its name, its kind, its size and its time; the
// same table on every system.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "os/FolderSearch.h"
#include "TempDir.h"

namespace {

using os::AttrArchive;
using os::AttrDirectory;
using os::AttrHidden;

// One row serves twice: SetUp builds the entry from name, size and mtime, and the tests then
// expect the listing to give the same values back.
struct EntryCase {
    std::string name;
    unsigned posixAttrs;    // after Details
    unsigned windowsAttrs;  // a new file carries the archive bit, a folder none
    std::int64_t size;
    std::int64_t mtime;
    bool posixUnstatted;  // Linux never stats folders and hidden entries: size and time 0
    const char* reason;   // why the systems differ, in a word
};

// 251 letters and the four characters of ".txt" make 255, the longest name common Linux file
// systems accept. It stands before Entries because that table copies it during initialization.
const std::string LongName = std::string(251, 'L') + ".txt";  // 255 bytes or characters

// Names must be unique, since the tests compare the number of rows with the number of entries
// found. A row for another folder needs more than a line here: SetUp and the kinds test both know
// a folder only by the name "sub".
const EntryCase Entries[] = {
    {"plain.txt", AttrArchive, AttrArchive, 5, 1234567890, false, nullptr},
    {"future.txt", AttrArchive, AttrArchive, 3, 7258118400, false, nullptr},  // 2200-01-01: no 2107 limit
    {"old.txt", AttrArchive, AttrArchive, 1, -315619200, false, nullptr},     // 1960-01-01: before 1970
    {"sub", AttrDirectory, AttrDirectory, 0, 1000000000, true, "stat"},
    {"readonly.txt", AttrArchive, AttrArchive, 2, 1000000000, false, nullptr},
    {".dotted", AttrArchive | AttrHidden, AttrArchive, 1, 1000000000, true, "attribute"},
    {"写真.JPG", AttrArchive, AttrArchive, 4, 1000000000, false, nullptr},
    {"ﾌｧｲﾙ", AttrArchive, AttrArchive, 0, 1000000000, false, nullptr},
    {"no period", AttrArchive, AttrArchive, 0, 1000000000, false, nullptr},
    {LongName, AttrArchive, AttrArchive, 0, 1000000000, false, nullptr},
};

class FolderSearchTable : public ::testing::Test {
protected:
    void SetUp() override {
        for (const EntryCase& e : Entries) {
            if (e.name == "sub")
                dir_.mkdir(e.name);
            else
                dir_.touch(e.name, std::string(static_cast<size_t>(e.size), 'x'));
            // The time is set after the content, because writing would move it to the present.
            dir_.setTime(e.name, e.mtime);
        }
        // This file's row still expects plain AttrArchive, so the read-only mark must not show in
        // attrs.
        dir_.setReadOnly("readonly.txt");
    }

    TempDir dir_;
};

TEST_F(FolderSearchTable, EveryEntryOnceWithItsDetails) {
    os::FolderEntries entries;
    ASSERT_FALSE(os::searchFolder(dir_.path(), os::SearchDepth::Details, entries));
    std::map<std::string, os::DirEntry> byName;
    // emplace refuses a name already present, so a repeated entry fails here instead of vanishing
    // into the map.
    for (const os::DirEntry e : entries) EXPECT_TRUE(byName.emplace(e.name, e).second) << "twice: " << e.name;
    ASSERT_EQ(std::size(Entries), byName.size());
    for (const EntryCase& c : Entries) {
        SCOPED_TRACE(c.name);
        // Checked before the lookup below, as operator[] would quietly insert a blank entry for a
        // missing name.
        ASSERT_TRUE(byName.count(c.name));
        const os::DirEntry& e = byName[c.name];
        const bool windows = thisSystem() == System::Windows;
        // For ".dotted", Windows must report size 1 and time 1000000000, while elsewhere both must
        // be 0.
        const bool statted = windows || !c.posixUnstatted;
        EXPECT_EQ(windows ? c.windowsAttrs : c.posixAttrs, e.attrs);
        EXPECT_EQ(statted ? c.size : 0, e.size);
        EXPECT_EQ(statted ? c.mtime : 0, e.mtime);
    }
}

TEST_F(FolderSearchTable, KindsTellFilesFromFolders) {
    os::FolderEntries entries;
    ASSERT_FALSE(os::searchFolder(dir_.path(), os::SearchDepth::Kinds, entries));
    ASSERT_EQ(std::size(Entries), entries.size());
    // The comparison works both ways: "sub" must carry the folder bit and no other entry may.
    for (const os::DirEntry e : entries) EXPECT_EQ(e.name == "sub", (e.attrs & AttrDirectory) != 0) << e.name;
}

TEST_F(FolderSearchTable, SubfoldersAreTheVisibleFolders) {
    dir_.mkdir("visible");
    std::vector<std::string> names;
    ASSERT_FALSE(os::listSubfolders(dir_.path(), names));
    // Sorted so that the test doesn't depend on the order in which the system lists folders.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"sub", "visible"}), names);
}

TEST(FolderSearchTableEmpty, EmptyFolderGivesNothing) {
    TempDir dir;
    os::FolderEntries entries;
    EXPECT_FALSE(os::searchFolder(dir.path(), os::SearchDepth::Details, entries));
    // The "." and ".." that a system reports even for an empty folder must therefore be left out.
    EXPECT_TRUE(entries.empty());
}

TEST(FolderSearchTableErrors, MissingFolderAndFile) {
    TempDir dir;
    dir.touch("f");
    struct Case {
        std::string path;
        Refusal posix;
        std::optional<Refusal> windows;  // nothing: refused, worded the system's own way
    };
    for (const Case& c :
         {Case{dir / "gone", Refusal::Missing, Refusal::Missing}, Case{dir / "f", Refusal::NotAFolder, std::nullopt}}) {
        // An empty value drops only the check for one particular refusal; the call must still be
        // refused, and alike by both functions.
        const std::optional<Refusal> expected = thisSystem() == System::Windows ? c.windows : c.posix;
        os::FolderEntries entries;
        std::vector<std::string> names;
        const Refusal searched = refusalOf(os::searchFolder(c.path, os::SearchDepth::Details, entries));
        const Refusal listed = refusalOf(os::listSubfolders(c.path, names));
        EXPECT_NE(Refusal::None, searched) << c.path;
        EXPECT_EQ(searched, listed) << c.path;
        if (expected) {
            EXPECT_EQ(*expected, searched) << c.path;
        }
        EXPECT_TRUE(entries.empty());
    }
}

}  // namespace
