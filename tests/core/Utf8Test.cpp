// Reading UTF-8 one character at a time: strict, with surrogates only where asked for; text
// cut to a number of UTF-8 bytes on a character boundary.
#include <gtest/gtest.h>

#include "core/Utf8.h"

namespace {

struct Utf8Row {
    const char* row;
    std::string bytes;
    std::uint32_t code;          // what is read at the start; 0 where nothing is
    std::size_t length;          // 0: no character starts there
    std::size_t withSurrogates;  // the length where surrogates are allowed
};

const Utf8Row Rows[] = {
    {"ascii", "a.txt", 'a', 1, 1},
    {"nul", std::string(1, '\0'), 0, 1, 1},
    {"two_bytes", "\xc3\xa9", 0xE9, 2, 2},
    {"three_bytes", "\xe6\x97\xa5", 0x65E5, 3, 3},
    {"four_bytes", "\xf0\x9f\x98\x80", 0x1F600, 4, 4},
    {"highest", "\xf4\x8f\xbf\xbf", 0x10FFFF, 4, 4},
    {"above_highest", "\xf4\x90\x80\x80", 0, 0, 0},
    {"lead_f5", "\xf5\x80\x80\x80", 0, 0, 0},
    {"overlong_two", "\xc0\xaf", 0, 0, 0},
    {"overlong_three", "\xe0\x80\xaf", 0, 0, 0},
    {"overlong_four", "\xf0\x80\x80\xaf", 0, 0, 0},
    {"surrogate", "\xed\xa0\x80", 0, 0, 3},
    {"last_before_surrogates", "\xed\x9f\xbf", 0xD7FF, 3, 3},
    {"cut_short", "\xe6\x97", 0, 0, 0},
    {"continuation_alone", "\x80", 0, 0, 0},
    {"second_byte_not_continuation", "\xc3(", 0, 0, 0},
    {"shift_jis", "\x95\x5c", 0, 0, 0},
};

void PrintTo(const Utf8Row& r, std::ostream* out) {
    *out << r.row;
}

class ReadUtf8 : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(ReadUtf8, FirstCharacter) {
    const Utf8Row& r = GetParam();
    const core::Utf8Char strict = core::readUtf8(r.bytes, 0);
    EXPECT_EQ(r.length, strict.length);
    EXPECT_EQ(r.code, strict.length ? strict.code : 0);
    const core::Utf8Char wide = core::readUtf8(r.bytes, 0, core::Surrogates::Allowed);
    EXPECT_EQ(r.withSurrogates, wide.length);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadUtf8, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.row); });

TEST(ReadUtf8Inside, ReadsAtTheGivenPlaceOnly) {
    const std::string text = "a\xe6\x97\xa5\xe6\x97";  // 'a', 日, then 日 cut short
    EXPECT_EQ(3u, core::readUtf8(text, 1).length);
    EXPECT_EQ(0x65E5u, core::readUtf8(text, 1).code);
    EXPECT_EQ(0u, core::readUtf8(text, 4).length);
    EXPECT_EQ(0u, core::readUtf8(text, 2).length);  // inside a character
}

struct CutRow {
    std::u16string text;
    std::size_t maxBytes;
    std::size_t units;  // of text that fit
};

TEST(Utf16FittingUtf8, KeepsWholeCharactersWithinTheLimit) {
    // clang-format off
    const CutRow rows[] = {
        {u"abc", 2, 2},
        {u"abc", 3, 3},
        {u"abc", 0, 0},
        {u"日本語", 7, 2},
        {u"日本語", 9, 3},
        {u"éé", 3, 1},
        {u"a😀b", 4, 1},
        {u"a😀b", 5, 3},
        {std::u16string(30, u'字'), 80, 26},
        {u"", 80, 0},
        {{u'a', char16_t{0xD800}, u'b'}, 4, 2},  // a lone surrogate counts three bytes
    };
    // clang-format on
    for (const CutRow& r : rows)
        EXPECT_EQ(r.units, core::utf16FittingUtf8(r.text, r.maxBytes)) << r.text.size() << " / " << r.maxBytes;
}

}  // namespace
