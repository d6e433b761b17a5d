// Windows names (UTF-16) as the program's UTF-8 and back, exactly.
#include <gtest/gtest.h>

#include "os/Utf16.h"

namespace {

struct Row {
    const char* row;
    std::u16string utf16;
    std::string utf8;
};

const Row Rows[] = {
    {"ascii", u"report.txt", "report.txt"},
    {"empty", u"", ""},
    {"kana_and_kanji", u"ﾌｧｲﾙ表.txt", "ﾌｧｲﾙ表.txt"},
    {"outside_the_bmp", u"😀.png", "😀.png"},
    {"lone_high_surrogate", std::u16string(1, char16_t(0xD800)) + u".txt", "\xed\xa0\x80.txt"},
    {"lone_low_surrogate", std::u16string(1, char16_t(0xDC00)), "\xed\xb0\x80"},
    {"low_then_high", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xed\xb0\x80\xed\xa0\x80"},
};

void PrintTo(const Row& r, std::ostream* out) {
    *out << r.row;
}

class Utf16Names : public ::testing::TestWithParam<Row> {};

TEST_P(Utf16Names, RoundTripExactly) {
    EXPECT_EQ(GetParam().utf8, os::toUtf8(GetParam().utf16));
    EXPECT_EQ(GetParam().utf16, os::toUtf16(GetParam().utf8));
}

INSTANTIATE_TEST_SUITE_P(Names, Utf16Names, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.row); });

TEST(Utf16, BytesThatAreNoTextAreRefused) {
    // clang-format off
    const std::string bad[] = {
        "\x95\x5c",          // Shift-JIS
        "caf\xe9",           // Latin-1
        "\xc0\xaf",          // overlong '/'
        "\xe3\x81",          // cut short
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xed\xa0\x80\xed\xb0\x80",  // a pair written as two: would read back as one character
    };
    // clang-format on
    for (const std::string& bytes : bad) EXPECT_FALSE(os::toUtf16(bytes)) << ::testing::PrintToString(bytes);
}

}  // namespace
