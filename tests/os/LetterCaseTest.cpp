// Names that differ in letter case alone, as a case-insensitive file system sees them.
#include <gtest/gtest.h>

#include "os/LetterCase.h"
#include "TempDir.h"

namespace {

TEST(EqualIgnoringCase, LettersOfTheCommonScripts) {
    struct Row {
        const char* row;
        std::string a;
        std::string b;
        bool equal;
        bool onWindows;  // by the system's own table where it differs
    };
    // clang-format off
    const Row rows[] = {
        {"ascii", "photo.JPG", "photo.jpg", true, true},
        {"same", "a.txt", "a.txt", true, true},
        {"other_letter", "a.txt", "b.txt", false, false},
        {"longer", "a.txt", "a.txt.bak", false, false},
        {"latin1", "CAFÉ.TXT", "café.txt", true, true},
        {"latin_extended", "ŁÓDŹ", "łódź", true, true},
        {"greek", "ΑΘΗΝΑ", "αθηνα", true, true},
        {"greek_final_sigma", "ΟΔΟΣ", "οδος", true, false},  // Windows' table leaves ς apart from Σ
        {"cyrillic", "МОСКВА.doc", "москва.doc", true, true},
        {"full_width_latin", "ＡＢＣ", "ａｂｃ", true, true},
        {"kana_has_no_case", "ｱ", "ア", false, false},
        {"kanji", "写真.JPG", "写真.jpg", true, true},
        {"symbols_not_letters", "a[1]", "a{1}", false, false},
        {"not_utf8_exact", "\x95\x5c.TXT", "\x95\x5c.txt", true, true},
        {"not_utf8_differs", "\x95\x5c", "\x95\x7c", false, false},
        {"empty", "", "", true, true},
    };
    // clang-format on
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        const bool equal = thisSystem() == System::Windows ? r.onWindows : r.equal;
        EXPECT_EQ(equal, os::equalIgnoringCase(r.a, r.b));
        EXPECT_EQ(equal, os::equalIgnoringCase(r.b, r.a));
    }
}

TEST(LetterCase, EveryAsciiLetterFoldsAndNothingElseDoes) {
    for (int c = 1; c < 0x80; ++c) {
        const char ch = static_cast<char>(c);
        const bool upper = ch >= 'A' && ch <= 'Z';
        const char lower = upper ? static_cast<char>(ch - 'A' + 'a') : ch;
        SCOPED_TRACE(c);
        EXPECT_EQ(std::string(1, lower), os::toLowerCase(std::string(1, ch)));
        EXPECT_TRUE(os::equalIgnoringCase(std::string(1, ch), std::string(1, lower)));
        // Only a letter meets its other case: '@' and '`' stand beside 'A' and 'a'.
        for (int d = 1; d < 0x80; ++d) {
            const bool sameLetter = d == c || (upper && d == lower) || (ch >= 'a' && ch <= 'z' && d == ch - 'a' + 'A');
            if (!sameLetter && os::equalIgnoringCase(std::string(1, ch), std::string(1, static_cast<char>(d))))
                ADD_FAILURE() << c << " taken for " << d;
        }
    }
}

TEST(LetterCase, LowerCaseKeepsWhatIsNoLetterAndBytesThatAreNotUtf8) {
    struct Row {
        std::string text, lower;
    };
    // clang-format off
    const Row rows[] = {
        {"ABC xyz 123", "abc xyz 123"},
        {"ÀÉÖ ŸŁ", "àéö ÿł"},
        {"ΣΊΣΥΦΟΣ Кино", "σίσυφοσ кино"},
        {"ＡＢＣ 写真 ﾌｧｲﾙ", "ａｂｃ 写真 ﾌｧｲﾙ"},
        {"\x83\x65X\xff", "\x83\x65x\xff"},  // Shift-JIS and a stray byte
        {"𝐀😀", "𝐀😀"},                      // four-byte characters as they are
        {"", ""},
    };
    // clang-format on
    for (const Row& r : rows) EXPECT_EQ(r.lower, os::toLowerCase(r.text)) << r.text;
}

}  // namespace
