/*
 * Checks how core::runBatch turns a list of names into rename attempts and failure reports, with a
 * folder held in memory instead of a disk. The RunBatch tests go through FakeFolder::run, which
 * hands runBatch one callback that renames and one that reports, and then compare what the folder
 * recorded with what was expected. A false from the rename callback leads to a report; a new name
 * that would leave the folder is reported with no rename tried. The records only grow, so each
 * table row starts with a fresh folder.
 */
#include "core/BatchRun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Call = std::pair<std::string, std::string>;

// A folder of names in memory whose rename never replaces: it fails when the old name is
// missing or the new one exists, and records every call.
struct FakeFolder {
    explicit FakeFolder(std::set<std::string> names = {}) : entries(std::move(names)) {}

    // A set, so the names left can be compared whatever order the renames ran in; calls and
    // reports are vectors because their order is part of what is tested.
    std::set<std::string> entries;
    std::vector<Call> calls;
    std::vector<std::string> reports;

    // Paths in Linux form unless rules say otherwise, whatever system runs the test.
    void run(core::Command command, const std::string& folderPath, const std::string& ext,
             const std::vector<std::string>& names, const core::PathRules& rules = core::posixRules) {
        core::runBatch(
            command, folderPath, ext, names,
            [this](const std::string& from, const std::string& to) {
                // Recorded before the outcome is known, so failed attempts are listed too. A name
                // found in reports but not in calls was therefore turned down before any rename.
                calls.emplace_back(from, to);
                // The second condition also fails a rename of a name to itself: with "a.txt" as
                // both from and to, the new name is already in the set.
                // SameExtensionIsStillAttempted relies on this.
                if (!entries.contains(from) || entries.contains(to)) return false;
                entries.erase(from);
                entries.insert(to);
                return true;
            },
            [this](const std::string& fullPath) { reports.push_back(fullPath); }, rules);
    }
};

TEST(ComposeName, FollowsTheCommand) {
    // Add keeps the whole name and puts the period and extension after it; Change first cuts the
    // name at its last period, so "a.b" loses "b".
    EXPECT_EQ(core::composeName(core::Command::Add, "a.b", "c"), "a.b.c");
    EXPECT_EQ(core::composeName(core::Command::Change, "a.b", "c"), "a.c");
}

TEST(RunBatch, RenamesInOrderAndReportsFailuresByOldFullPath) {
    FakeFolder folder({"a.txt", "b.txt", "b.bak", "c"});
    // Both ways to fail are here: "b.txt" finds "b.bak" taken, and "gone.txt" does not exist. The
    // batch goes on after the first failure, and "c", which has no period, gains the extension
    // under Change.
    folder.run(core::Command::Change, "/work", "bak", {"a.txt", "b.txt", "c", "gone.txt"});
    const std::vector<Call> calls = {{"a.txt", "a.bak"}, {"b.txt", "b.bak"}, {"c", "c.bak"}, {"gone.txt", "gone.bak"}};
    EXPECT_EQ(folder.calls, calls);
    EXPECT_EQ(folder.reports, (std::vector<std::string>{"/work/b.txt", "/work/gone.txt"}));
    EXPECT_EQ(folder.entries, (std::set<std::string>{"a.bak", "b.bak", "b.txt", "c.bak"}));
}

TEST(RunBatch, NameMadeInTheBatchIsNotTakenUpAgain) {
    FakeFolder folder({"README", "README.txt"});
    // The order matters. "README" is tried while "README.txt" still exists and fails; then
    // "README.txt" moves away and its name becomes free, yet "README" is not tried a second time
    // and stays.
    folder.run(core::Command::Add, "/work", "txt", {"README", "README.txt"});
    const std::vector<Call> calls = {{"README", "README.txt"}, {"README.txt", "README.txt.txt"}};
    EXPECT_EQ(folder.calls, calls);
    EXPECT_EQ(folder.reports, std::vector<std::string>{"/work/README"});
    EXPECT_EQ(folder.entries, (std::set<std::string>{"README", "README.txt.txt"}));
}

TEST(RunBatch, NewNameLeavingTheFolderIsReportedWithoutRename) {
    struct Row {
        const char* row;
        core::Command command;
        std::string name;
        std::string ext;
    };
    // The composed names are "a.txt.x/y", "a../../b", one with a zero byte, ".." and ".". The last
    // two come from Change cutting ".x" at its first character, which leaves nothing before the
    // new period. The length 3 is passed because a string built from the bare literal would end at
    // the zero byte.
    const Row rows[] = {
        {"ext_with_slash", core::Command::Add, "a.txt", "x/y"},
        {"ext_going_up", core::Command::Change, "a.txt", "./../b"},
        {"ext_with_nul", core::Command::Add, "a.txt", std::string("t\0x", 3)},
        {"change_to_parent", core::Command::Change, ".x", "."},
        {"change_to_current", core::Command::Change, ".x", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        FakeFolder folder({r.name});
        folder.run(r.command, "/work", r.ext, {r.name});
        // FakeFolder would have accepted these new names, so only the empty list of calls shows
        // that they were refused beforehand.
        EXPECT_TRUE(folder.calls.empty());
        EXPECT_EQ(folder.reports, std::vector<std::string>{"/work/" + r.name});
        EXPECT_EQ(folder.entries, std::set<std::string>{r.name});
    }
}

TEST(RunBatch, WindowsPathsAndNames) {
    struct Row {
        const char* row;
        std::string folderPath;
        core::Command command;
        std::string name;
        std::string ext;
        std::vector<Call> calls;  // made before the report
        std::string report;
    };
    // clang-format off
    const Row rows[] = {
        {"root_keeps_one_backslash", "C:\\", core::Command::Change, "a.txt", "bak", {{"a.txt", "a.bak"}}, "C:\\a.txt"},
        {"folder_gets_a_backslash", "C:\\work", core::Command::Add, "a.txt", "bak", {{"a.txt", "a.txt.bak"}},
         "C:\\work\\a.txt"},
        {"period_in_folder_never_counts", "C:\\my.dir", core::Command::Change, "README", "txt",
         {{"README", "README.txt"}}, "C:\\my.dir\\README"},
        {"ext_with_backslash_leaves_the_folder", "C:\\work", core::Command::Add, "a.txt", "..\\x", {},
         "C:\\work\\a.txt"},
        {"ext_with_slash_leaves_the_folder", "C:\\work", core::Command::Add, "a.txt", "../x", {}, "C:\\work\\a.txt"},
        {"ext_with_colon_names_a_stream", "C:\\work", core::Command::Add, "a.txt", "x:y", {}, "C:\\work\\a.txt"},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        FakeFolder folder;  // empty, so every call fails and is reported
        folder.run(r.command, r.folderPath, r.ext, {r.name}, core::windowsRules);
        // An empty list means the new name was refused before a rename; the rows with a call fail
        // in the empty folder instead. Either way one report follows.
        EXPECT_EQ(folder.calls, r.calls);
        EXPECT_EQ(folder.reports, std::vector<std::string>{r.report});
    }
}

TEST(RunBatch, RootFolderReportHasOneSlash) {
    FakeFolder folder({"a.txt", "a.bak"});
    // "a.bak" is there to make the rename fail, since a full path is seen only in a report. The
    // folder "/" already ends in a separator, so no second one is added.
    folder.run(core::Command::Change, "/", "bak", {"a.txt"});
    EXPECT_EQ(folder.calls, (std::vector<Call>{{"a.txt", "a.bak"}}));
    EXPECT_EQ(folder.reports, std::vector<std::string>{"/a.txt"});
}

TEST(RunBatch, SameExtensionIsStillAttempted) {
    FakeFolder folder({"a.txt"});
    // The composed name equals the old one, and runBatch does not skip it: the call reaches the
    // folder, which refuses it because the name exists.
    folder.run(core::Command::Change, "/work", "txt", {"a.txt"});
    EXPECT_EQ(folder.calls, (std::vector<Call>{{"a.txt", "a.txt"}}));
    EXPECT_EQ(folder.reports, std::vector<std::string>{"/work/a.txt"});
}

TEST(RunBatch, EveryFailureReportedInListOrder) {
    FakeFolder folder;
    // The names are out of alphabetical order so that a sorted report would be noticed. The empty
    // extension gives "z.", "a." and "m.", which are still plain names, so all three are tried.
    folder.run(core::Command::Add, "/my.dir", "", {"z", "a", "m"});
    EXPECT_EQ(folder.calls.size(), 3u);
    EXPECT_EQ(folder.reports, (std::vector<std::string>{"/my.dir/z", "/my.dir/a", "/my.dir/m"}));
}

TEST(RunBatch, NoNamesNoCalls) {
    FakeFolder folder({"a"});
    // The folder holds a name that is not in the list, so a batch that worked on the folder's
    // contents would show up here.
    folder.run(core::Command::Add, "/work", "txt", {});
    EXPECT_TRUE(folder.calls.empty());
    EXPECT_TRUE(folder.reports.empty());
}

}  // namespace
