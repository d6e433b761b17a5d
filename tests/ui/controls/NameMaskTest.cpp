// The file list's mask on names as the user sees them: decoded, letters without regard to
// case by Unicode case folding, the bytes left as they are.
#include <gtest/gtest.h>

#include <string_view>

#include <QString>
#include <string>

#include "TempDir.h"
#include "ui/controls/NameMask.h"

namespace {

// matches is a number of patterns, not a yes or no: "*.*;a*" on "A.txt" gives 2, one for each
// pattern that takes the name.
struct MaskRow {
    const char* row;
    std::string mask;
    std::string name;  // bytes
    unsigned matches;
};

// GoogleTest finds this by the argument's type and prints the row's label in its messages instead
// of the raw bytes of the struct.
void PrintTo(const MaskRow& r, std::ostream* os) {
    *os << r.row;
}

// Each row becomes a test of its own named after its label, so labels must be unique and made of
// letters, digits and underscores.
class MaskMatcher : public testing::TestWithParam<MaskRow> {};

TEST_P(MaskMatcher, Row) {
    const MaskRow& r = GetParam();
    // The start of the label decides the skip, so a new row with Shift-JIS bytes needs this prefix
    // to be left out on Windows.
    if (thisSystem() == System::Windows && std::string_view(r.row).starts_with("shift_jis"))
        GTEST_SKIP() << "POSIX only (Shift-JIS): a Windows name is UTF-16, never Shift-JIS bytes";
    // Starts null, so the matcher has no decoded text to begin with and must derive it from the
    // bytes if it needs it.
    QString text;
    EXPECT_EQ(NameMask(r.mask).count(r.name, text), r.matches) << "mask \"" << r.mask << "\"";
}

const std::string SjisHyou = "\x95\x5c";   // 表 in Shift-JIS: its second byte is '\'
const std::string SjisNichi = "\x93\xfa";  // 日 in Shift-JIS

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, MaskMatcher, testing::Values(
    MaskRow{"ascii_pattern_upper", "*.TXT", "a.txt", 1},
    MaskRow{"ascii_name_upper", "readme", "README", 1},
    MaskRow{"latin1", "é*", "École.txt", 1},
    MaskRow{"latin_extended", "ł?", "Łz", 1},
    MaskRow{"y_diaeresis", "ÿ", "Ÿ", 1},
    MaskRow{"signs_are_not_letters", "×", "÷", 0},
    MaskRow{"full_width_letters", "ＡＢＣ*", "ａｂｃ.txt", 1},
    MaskRow{"full_width_name_upper", "ａｂｃ.*", "ＡＢＣ.TXT", 1},
    MaskRow{"cyrillic", "Ж*", "ж.txt", 1},
    MaskRow{"cyrillic_name_upper", "ж*", "Ж.txt", 1},
    MaskRow{"greek_final_sigma", "*Σ.txt", "λας.txt", 1},
    MaskRow{"kana_differ", "ｶ*", "カ.txt", 0},
    MaskRow{"shift_jis_as_shown", "表*", SjisHyou + ".txt", 1},
    MaskRow{"shift_jis_question_is_one_character", "?.txt", SjisNichi + ".txt", 1},
    MaskRow{"shift_jis_not_two_characters", "??.txt", SjisNichi + ".txt", 0},
    MaskRow{"utf8_question_is_one_character", "?.txt", "日.txt", 1},
    MaskRow{"every_name", "*.*", "README", 1},
    MaskRow{"every_name_shift_jis", "*.*", SjisHyou, 1},
    MaskRow{"star_alone", "*", ".txt", 1},
    MaskRow{"two_patterns_both_match", "*.txt;*.TXT", "a.Txt", 2},
    MaskRow{"two_patterns_one_matches", "*.doc;*.txt", "a.txt", 1},
    MaskRow{"every_name_and_another", "*.*;a*", "A.txt", 2},
    MaskRow{"trailing_dot_star_no_period", "ABC.*", "abc", 1},
    MaskRow{"trailing_dot_star_not_for_a_name_with_period", "*c.*", "a.bc", 0},
    MaskRow{"empty", "", "a", 0},
    MaskRow{"semicolon_alone", ";", "a", 0}),
    [](const testing::TestParamInfo<MaskRow>& info) { return std::string(info.param.row); });

TEST(NameMask, EveryAsciiLetterMatchesItsOtherCaseAndNothingElse) {
    for (char upper = 'A'; upper <= 'Z'; ++upper) {
        const char lower = static_cast<char>(upper - 'A' + 'a');
        const std::string u(1, upper), l(1, lower);
        SCOPED_TRACE(u);
        // The names in this test are ASCII and are matched on their bytes, so the one text stays
        // null and can be passed to each call.
        QString text;
        EXPECT_EQ(1u, NameMask("*." + l).count("a." + u, text));
        EXPECT_EQ(1u, NameMask("*." + u).count("a." + l, text));
        EXPECT_EQ(1u, NameMask(u + "*").count(l + ".txt", text));
        // Nor does a letter fold onto its neighbours, '@' before 'A' and '[' after 'Z' among them.
        EXPECT_EQ(0u, NameMask("*." + u).count("a." + std::string(1, static_cast<char>(upper - 1)), text));
        // The same check with a lower-case pattern: "*.a" must not take "a.B", nor "*.z" take
        // "a.[".
        EXPECT_EQ(0u, NameMask("*." + l).count("a." + std::string(1, static_cast<char>(upper + 1)), text));
    }
}
// clang-format on

TEST(NameMask, DecodesANameThatIsNotAsciiOnceAndHandsTheTextBack) {
    if (thisSystem() == System::Windows)
        GTEST_SKIP() << "POSIX only (Shift-JIS): a Windows name is UTF-16, never Shift-JIS bytes";
    QString text;
    EXPECT_EQ(NameMask("*.txt").count(SjisHyou + ".txt", text), 1u);
    // The decoded name comes back through the second argument, so the caller need not decode it
    // again.
    EXPECT_EQ(text, QString::fromUtf8("表.txt"));

    QString ascii;
    EXPECT_EQ(NameMask("*.txt").count("a.txt", ascii), 1u);
    EXPECT_TRUE(ascii.isNull());  // ASCII is matched on its bytes

    // Here the caller already has the text. The bytes d0 96 are the UTF-8 form of Ж, so text and
    // name agree, and the text must come back unchanged.
    QString given = QString::fromUtf8("Ж.txt");
    EXPECT_EQ(NameMask("ж*").count("\xd0\x96.txt", given), 1u);
    EXPECT_EQ(given, QString::fromUtf8("Ж.txt"));
}

}  // namespace
