/*
 * Checks how a file mask is applied to names. splitMask cuts the mask into patterns at semicolons,
 * matchPattern sets one pattern against a whole name, and matchesEveryName picks out patterns that
 * can be accepted without looking at a name. The match table runs as one parameterized test per
 * row, and the tests at the end use very long input to show that matching still finishes.
 */
#include "core/Mask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitRow {
    const char* row;
    std::string mask;
    std::vector<std::string> patterns;
};

TEST(SplitMask, CutsAtEverySemicolonKeepingEmptyPieces) {
    // A mask with n semicolons gives n + 1 pieces, so "" gives one empty piece and ";" gives two.
    // Pieces are not trimmed, and a space is literal when matching: " *.doc" does not match
    // "a.doc".
    const SplitRow rows[] = {
        {"empty", "", {""}},
        {"single", "*.*", {"*.*"}},
        {"two", "*.txt;*.doc", {"*.txt", "*.doc"}},
        {"spaces_kept", "*.txt; *.doc ", {"*.txt", " *.doc "}},
        {"trailing_semicolon", "a;", {"a", ""}},
        {"lone_semicolon", ";", {"", ""}},
        {"leading_pair", ";;a", {"", "", "a"}},
    };
    for (const SplitRow& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(core::splitMask(r.mask), r.patterns);
    }
}

struct MatchRow {
    // Becomes part of the test's name through the function at the end of the table, so it must be
    // unique and hold only letters, digits and underscores.
    const char* row;
    std::string pattern;
    std::string name;
    bool matches;
};

// GoogleTest finds this by the argument's namespace and uses it to print a parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const MatchRow& r, std::ostream* os) {
    *os << r.row;
}

class MatchPattern : public testing::TestWithParam<MatchRow> {};

TEST_P(MatchPattern, Row) {
    const MatchRow& r = GetParam();
    // A ".*" at the end also accepts a name with no period at all: "abc.*" matches "abc". The
    // exception is for such names only, so "*c.*" does not match "a.bc", and it does not apply in
    // the middle, so "a.*x" does not match "ax".
    EXPECT_EQ(core::matchPattern(r.pattern, r.name), r.matches)
        << "pattern \"" << r.pattern << "\" name \"" << r.name << "\"";
}

// "日" in Shift-JIS: not valid UTF-8, so '?' takes single bytes. (The file list hands the
// matcher decoded names; these rows are about bytes that are not UTF-8 at all.)
const std::string SjisNichi = "\x93\xfa";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, MatchPattern, testing::Values(
    MatchRow{"star_suffix", "*.txt", "report.txt", true},
    MatchRow{"star_suffix_other_ext", "*.txt", "report.doc", false},
    MatchRow{"star_empty_run", "a*b", "ab", true},
    MatchRow{"star_backtracks", "*a.txt", "aXa.txt", true},
    MatchRow{"star_needs_tail", "a*b", "abc", false},
    MatchRow{"literal_is_whole_name", "a", "ab", false},
    MatchRow{"literal_not_suffix", "b", "ab", false},
    MatchRow{"question_one_char", "?.txt", "a.txt", true},
    MatchRow{"question_not_zero", "?.txt", ".txt", false},
    MatchRow{"question_not_two", "?.txt", "ab.txt", false},
    MatchRow{"question_utf8_char", "?.txt", "日.txt", true},
    MatchRow{"question_utf8_not_bytewise", "??????.txt", "日本.txt", false},
    MatchRow{"question_utf8_two_for_one", "??.txt", "日.txt", false},
    MatchRow{"question_sjis_byte", "??.txt", SjisNichi + ".txt", true},
    MatchRow{"question_sjis_one_byte_short", "?.txt", SjisNichi + ".txt", false},
    // The form of a UTF-16 surrogate and an overlong '/': shaped like characters, not UTF-8.
    MatchRow{"question_surrogate_bytes", "???.txt", "\xed\xa0\x80.txt", true},
    MatchRow{"question_surrogate_not_one_char", "?.txt", "\xed\xa0\x80.txt", false},
    MatchRow{"question_overlong_bytes", "???", "\xe0\x80\xaf", true},
    MatchRow{"utf8_literal", "日*", "日本.txt", true},
    MatchRow{"folded_by_the_caller", "*.TXT", "a.txt", false},
    MatchRow{"star_dot_star_no_period", "*.*", "README", true},
    MatchRow{"star_dot_star_period", "*.*", "a.b.c", true},
    MatchRow{"star_dot_star_dot_file", "*.*", ".profile", true},
    MatchRow{"trailing_dot_star_no_period", "abc.*", "abc", true},
    MatchRow{"trailing_dot_star_ext", "abc.*", "abc.d", true},
    MatchRow{"trailing_dot_star_longer", "abc.*", "abcd", false},
    MatchRow{"trailing_dot_star_with_star", "a*.*", "abc", true},
    MatchRow{"trailing_dot_star_not_for_a_name_with_period", "*c.*", "a.bc", false},
    MatchRow{"dot_star_in_middle", "a.*x", "ax", false},
    MatchRow{"empty_pattern", "", "a", false},
    MatchRow{"brackets_literal", "[a].txt", "[a].txt", true},
    MatchRow{"brackets_not_a_set", "[a].txt", "a.txt", false},
    MatchRow{"space_is_literal", " *.doc", "a.doc", false},
    MatchRow{"star_question_tail", "*?", "a", true}),
    [](const testing::TestParamInfo<MatchRow>& info) { return std::string(info.param.row); });

TEST(MatchesEveryName, OnlyPatternsThatNeedNoName) {
    // "*.*" belongs here because its final ".*" asks for no period. The patterns refused below ask
    // something of the name or are simply not recognised: "?" wants exactly one character, and "
    // *" a leading space.
    for (const char* pattern : {"*.*", "*", "***"}) EXPECT_TRUE(core::matchesEveryName(pattern)) << pattern;
    for (const char* pattern : {"", "*.", "*.**", "?", "*?", "*.*.*", " *"})
        EXPECT_FALSE(core::matchesEveryName(pattern)) << pattern;
}
// clang-format on

TEST(MatchPatternLimits, ManyStarsAgainstLongNameFinishes) {
    // The name has no 'b', so the first pattern must fail. A matcher that tried every way of
    // sharing 10,000 letters among nine stars would in practice not return; no time is asserted,
    // the test only has to end.
    const std::string name(10000, 'a');
    EXPECT_FALSE(core::matchPattern("*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(core::matchPattern("*a*a*a*a*a*a*a*a*a", name));
    EXPECT_TRUE(core::matchPattern("*a*a*a*a*b", name + "b"));
}

TEST(MatchPatternLimits, LongMaskOfWildcardsAndBrackets) {
    std::string mask;
    while (mask.size() < 10000) mask += "*?[];";
    // The loop adds five characters at a time and stops at 10,000, so there are 2,000 semicolons
    // and 2,001 pieces, the last one empty.
    const std::vector<std::string> patterns = core::splitMask(mask);
    ASSERT_EQ(patterns.size(), 2001u);
    // The star takes nothing, '?' takes "x", and the brackets stand for themselves; the next name
    // fails at its last character.
    EXPECT_TRUE(core::matchPattern(patterns.front(), "x[]"));
    EXPECT_FALSE(core::matchPattern(patterns.front(), "x[)"));
    EXPECT_FALSE(core::matchPattern(patterns.back(), "x[]"));  // the empty piece after the last ';'

    // This pattern has 2,500 repeats, each needing at least three characters, so a name must have
    // 7,500. The first name below is too short; the second is long enough but has no ']'. Two
    // repeats fit "a[]b[]" exactly.
    std::string longPattern;
    while (longPattern.size() < 10000) longPattern += "*?[]";
    EXPECT_FALSE(core::matchPattern(longPattern, "a[]b[]"));
    EXPECT_FALSE(core::matchPattern(longPattern, std::string(10000, '[')));
    EXPECT_TRUE(core::matchPattern("*?[]*?[]", "a[]b[]"));
}

}  // namespace
