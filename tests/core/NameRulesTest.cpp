#include "core/NameRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FolderPrefix, OneSlashBetweenFolderAndName) {
    EXPECT_EQ(core::folderPrefix("/work"), "/work/");
    EXPECT_EQ(core::folderPrefix("/"), "/");
    EXPECT_EQ(core::folderPrefix("/my.dir"), "/my.dir/");
    EXPECT_EQ(core::folderPrefix("/日本"), "/日本/");
}

struct ComposeRow {
    const char* row;
    std::string name;
    std::string ext;
    std::string added;
    std::string changed;
};

void PrintTo(const ComposeRow& r, std::ostream* os) { *os << r.row; }

class ComposeName : public testing::TestWithParam<ComposeRow> {};

TEST_P(ComposeName, AddAndChange) {
    const ComposeRow& r = GetParam();
    EXPECT_EQ(core::addExtension(r.name, r.ext), r.added);
    EXPECT_EQ(core::changeExtension(r.name, r.ext), r.changed);
}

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

TEST(IsPlainName, OnlyNamesThatStayInTheFolder) {
    struct Row {
        const char* row;
        std::string name;
        bool plain;
    };
    const Row rows[] = {
        {"ordinary", "a.txt", true},
        {"three_periods", "...", true},
        {"backslash", "a\\b", true},
        {"colon", "a:b", true},
        {"empty", "", false},
        {"slash", "a.x/y", false},
        {"nul", std::string("a.t\0x", 5), false},
        {"current_folder", ".", false},
        {"parent_folder", "..", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(core::isPlainName(r.name), r.plain);
    }
}

} // namespace
