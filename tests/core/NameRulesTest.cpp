/*
 * Checks the rules that treat names and folder paths as text, with no folder made on disk: joining
 * a folder and a name, adding or changing an extension, telling whether a name stays in its
 * folder, and cutting a path into its root and folders. Where the systems differ the function is
 * given a core::PathRules, so the Linux and the Windows rules are both tested on whatever system
 * runs the tests. Several rows use multi-byte characters, in which no separator may be found by
 * mistake.
 */
#include "core/NameRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FolderPrefix, OneSeparatorBetweenFolderAndName) {
    struct Row {
        const char* row;
        const core::PathRules& rules;
        std::string folder;
        std::string prefix;
    };
    // A separator is added unless the folder already ends in one by the given rules: "/" stays as
    // it is, but a Linux folder ending in a backslash still gets its slash. In Shift-JIS the last
    // byte of "表" is 0x5C, the backslash; in UTF-8 all its bytes are 0x80 or more, so the
    // separator is added as usual.
    const Row rows[] = {
        {"posix_folder", core::posixRules, "/work", "/work/"},
        {"posix_root", core::posixRules, "/", "/"},
        {"posix_period_in_folder", core::posixRules, "/my.dir", "/my.dir/"},
        {"posix_utf8", core::posixRules, "/日本", "/日本/"},
        {"posix_backslash_is_a_letter", core::posixRules, "/a\\", "/a\\/"},
        {"windows_root", core::windowsRules, "C:\\", "C:\\"},
        {"windows_folder", core::windowsRules, "C:\\work", "C:\\work\\"},
        {"windows_ends_in_hyo", core::windowsRules, "C:\\表", "C:\\表\\"},
        {"windows_unc_share", core::windowsRules, "\\\\server\\share", "\\\\server\\share\\"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(core::folderPrefix(r.folder, r.rules), r.prefix);
    }
}

// One name and extension with both expected results: added from addExtension, changed from
// changeExtension under the Linux rules.
struct ComposeRow {
    const char* row;
    std::string name;
    std::string ext;
    std::string added;
    std::string changed;
};

void PrintTo(const ComposeRow& r, std::ostream* os) {
    *os << r.row;
}

class ComposeName : public testing::TestWithParam<ComposeRow> {};

TEST_P(ComposeName, AddAndChange) {
    const ComposeRow& r = GetParam();
    // The period and extension are appended whatever the name or extension holds, so "x.txt" with
    // ".jpg" gives two periods in a row. Nothing is searched for, which is why no rules are
    // passed.
    EXPECT_EQ(core::addExtension(r.name, r.ext), r.added);
    // The name is cut at its last period and then extended in the same way: ".profile" with "txt"
    // leaves only ".txt". The search runs backwards and stops at a slash, so the period in
    // "dir.x/file" is not found and the extension is appended to the whole.
    EXPECT_EQ(core::changeExtension(r.name, r.ext, core::posixRules), r.changed);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ComposeName, testing::Values(
    ComposeRow{"report_txt", "report.txt", "bak", "report.txt.bak", "report.bak"},
    ComposeRow{"README", "README", "txt", "README.txt", "README.txt"},
    ComposeRow{"a_b_c", "a.b.c", "d", "a.b.c.d", "a.b.d"},
    ComposeRow{"dot_profile", ".profile", "txt", ".profile.txt", ".txt"},
    ComposeRow{"empty_ext", "x.txt", "", "x.txt.", "x."},
    ComposeRow{"ext_with_period", "x.txt", ".jpg", "x.txt..jpg", "x..jpg"},
    ComposeRow{"same_ext", "a.txt", "txt", "a.txt.txt", "a.txt"},
    ComposeRow{"trailing_period", "a.", "b", "a..b", "a.b"},
    ComposeRow{"colon_is_ordinary", "a.b:c", "d", "a.b:c.d", "a.d"},
    ComposeRow{"backslash_is_ordinary", "a.b\\c", "d", "a.b\\c.d", "a.d"},
    ComposeRow{"slash_stops_search", "dir.x/file", "d", "dir.x/file.d", "dir.x/file.d"},
    ComposeRow{"utf8_name", "写真.JPG", "jpg", "写真.JPG.jpg", "写真.jpg"},
    ComposeRow{"sjis_name", "\x95\x5c.txt", "bak", "\x95\x5c.txt.bak", "\x95\x5c.bak"}),
    [](const testing::TestParamInfo<ComposeRow>& info) { return std::string(info.param.row); });

// On Windows the backward search for the period also stops at '\\' and ':' (a name there
// holds neither; the rule guards what a full path would hold).
TEST(ChangeExtension, WindowsStopSet) {
    struct Row {
        const char* row;
        std::string name;
        std::string changed;
    };
    // "a.b:c" keeps its beginning here because the colon is met before the period; by the Linux
    // rules it would be cut after "a". A slash does not stop this search, although splitFolderPath
    // takes it as a separator in a Windows path.
    const Row rows[] = {
        {"period", "report.txt", "report.bak"},
        {"no_period", "README", "README.bak"},
        {"backslash_after_period", "dir.x\\file", "dir.x\\file.bak"},
        {"colon_after_period", "a.b:c", "a.b:c.bak"},
        {"slash_is_a_letter_here", "dir.x/file", "dir.bak"},
        {"utf8_trail_bytes_never_stop", "表.txt", "表.bak"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(core::changeExtension(r.name, "bak", core::windowsRules), r.changed);
    }
}
// clang-format on

// Windows also refuses a backslash and a colon, which a Linux name may hold.
TEST(IsPlainName, OnlyNamesThatStayInTheFolder) {
    struct Row {
        const char* row;
        std::string name;
        bool posix;    // plain by the Linux rules
        bool windows;  // by the Windows rules
    };
    // Only exactly "." and ".." are refused for their periods; "..." is an ordinary name. The
    // zero-byte row passes its length of 5, since otherwise the string would end as "a.t" and
    // count as plain.
    const Row rows[] = {
        {"ordinary", "a.txt", true, true},
        {"three_periods", "...", true, true},
        {"backslash", "a\\b", true, false},
        {"colon", "a:b", true, false},
        {"stream", "a.txt:x", true, false},
        {"drive", "c:x", true, false},
        {"empty", "", false, false},
        {"slash", "a.x/y", false, false},
        {"nul", std::string("a.t\0x", 5), false, false},
        {"current_folder", ".", false, false},
        {"parent_folder", "..", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(core::isPlainName(r.name, core::posixRules), r.posix);
        EXPECT_EQ(core::isPlainName(r.name, core::windowsRules), r.windows);
    }
}

TEST(SplitFolderPath, RootAndEachFolderBelowIt) {
    struct Row {
        const char* row;
        std::string path;
        bool windows;
        // Counted in bytes, with the separator after the root included when there is one: "C:\\"
        // in the source is 3 and a bare "e:" is 2. The share alone is 14, and 15 once a folder
        // follows it.
        std::size_t rootLength;
        std::vector<std::string> folders;  // path.substr(0, end) for each end
    };
    // clang-format off
    const Row rows[] = {
        {"posix_root", "/", false, 1, {}},
        {"posix_deep", "/home/写真/2024", false, 1, {"/home", "/home/写真", "/home/写真/2024"}},
        {"posix_doubled", "//srv//x", false, 1, {"//srv", "//srv//x"}},
        {"posix_backslash_is_a_letter", "/a\\b", false, 1, {"/a\\b"}},
        {"sjis_backslash_byte", "/\x95\x5c", false, 1, {"/\x95\x5c"}},
        {"drive_root", "C:\\", true, 3, {}},
        {"drive_deep", "C:\\Users\\太郎", true, 3, {"C:\\Users", "C:\\Users\\太郎"}},
        {"drive_slashes", "d:/data/x", true, 3, {"d:/data", "d:/data/x"}},
        {"bare_drive", "e:", true, 2, {}},
        {"unc_share", "\\\\server\\share", true, 14, {}},
        {"unc_deep", "\\\\server\\share\\dir\\sub", true, 15,
         {"\\\\server\\share\\dir", "\\\\server\\share\\dir\\sub"}},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const core::FolderPathPieces pieces =
            core::splitFolderPath(r.path, r.windows ? core::windowsRules : core::posixRules);
        EXPECT_EQ(r.rootLength, pieces.rootLength);
        std::vector<std::string> folders;
        // The ends are offsets into the path, so each prefix keeps the separators as written,
        // doubled ones included: "//srv//x" gives "//srv" and "//srv//x", with no empty folder
        // between them.
        for (const std::size_t end : pieces.ends) folders.push_back(r.path.substr(0, end));
        EXPECT_EQ(r.folders, folders);
        // Each folder's own name: from its beginning to its end, no separator in it.
        ASSERT_EQ(pieces.ends.size(), pieces.begins.size());
        // The sizes were asserted equal first, because the loop indexes both lists. For
        // "//srv//x", beginnings 2 and 7 with ends 5 and 8 give "srv" and "x".
        for (std::size_t i = 0; i < pieces.ends.size(); ++i) {
            const std::string name = r.path.substr(pieces.begins[i], pieces.ends[i] - pieces.begins[i]);
            EXPECT_FALSE(name.empty());
            // A Windows path may use either separator, as "d:/data/x" does, so both are looked
            // for; by the Linux rules a backslash is part of the name.
            EXPECT_EQ(name.find_first_of(r.windows ? "\\/" : "/"), std::string::npos) << name;
            EXPECT_TRUE(folders[i].ends_with(name)) << name;
        }
    }
}

}  // namespace
