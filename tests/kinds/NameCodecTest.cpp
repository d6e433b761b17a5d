// Names as bytes, shown as text.
#include <gtest/gtest.h>

#include "names/NameCodec.h"

namespace {

struct DecodeCase {
    const char* label;
    std::string bytes;
    QString text;
};

const DecodeCase Decode[] = {
    {"ascii", "report.txt", u"report.txt"_qs},
    {"empty", "", u""_qs},
    {"utf8", "\xe6\x97\xa5\xe6\x9c\xac.txt", u"日本.txt"_qs},
    {"utf8FourBytes", "\xf0\x9f\x98\x80", u"😀"_qs},
    {"utf8ByteOrderMark",
     "\xef\xbb\xbf"
     "a.txt",
     u"\uFEFFa.txt"_qs},  // a character of the name
    {"utf8TwoByteOrderMarks", "\xef\xbb\xbf\xef\xbb\xbf", u"\uFEFF\uFEFF"_qs},
    {"utf8ReplacementCharacter", "\xef\xbf\xbd.txt", u"\uFFFD.txt"_qs},
    {"utf8CutOff", "\xe6\x97\xa5\xe6", QString::fromLatin1("\xe6\x97\xa5\xe6")},  // nor Shift-JIS
    {"shiftJis", "\x83\x65\x83\x58\x83\x67", u"テスト"_qs},
    {"shiftJisSecondByteIsBackslash", "\x95\x5c.txt", u"表.txt"_qs},
    {"shiftJisHalfWidthKana", "\xb1\xba", u"ｱｺ"_qs},
    {"utf8Overlong", "\xc0\xaf", u"ﾀｯ"_qs},  // not UTF-8; Shift-JIS half-width kana
    {"utf8Surrogate", "\xed\xa0\x80", QString::fromLatin1("\xed\xa0\x80")},
    {"latin1", "caf\xe9", QString::fromLatin1("caf\xe9")},  // a lead byte cut off at the end
    {"latin1LoneLeadByte", "\x81", QString::fromLatin1("\x81")},
    {"latin1BadTrailByte", "\x81\x20", QString::fromLatin1("\x81\x20")},
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.label;
}

class DecodeName : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeName, ShowsTheBytesAsText) {
    EXPECT_EQ(GetParam().text, names::decodeName(GetParam().bytes))
        << names::decodeName(GetParam().bytes).toStdString();
}

TEST_P(DecodeName, AppendsTheSameTextToABlock) {
    std::vector<char16_t> block{u'x'};
    names::appendDecodedName(GetParam().bytes, block);
    EXPECT_EQ(u'x' + GetParam().text, QString(reinterpret_cast<const QChar*>(block.data()), std::ssize(block)));
}

TEST(DecodeNames, OneBlockHoldsEachNameAsShownAlone) {
    // Every case after every other: nothing of a name that is not UTF-8 carries to the next.
    std::vector<char16_t> block;
    QString expected;
    for (const DecodeCase& before : Decode)
        for (const DecodeCase& after : Decode) {
            names::appendDecodedName(before.bytes, block);
            names::appendDecodedName(after.bytes, block);
            expected += before.text + after.text;
        }
    EXPECT_EQ(expected, QString(reinterpret_cast<const QChar*>(block.data()), std::ssize(block)));
}

INSTANTIATE_TEST_SUITE_P(Names, DecodeName, ::testing::ValuesIn(Decode),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ShownName, ShowsTheCharactersThatReorderTextAsReplacements) {
    const DecodeCase cases[] = {
        {"rightToLeftOverride", "rlo\xe2\x80\xaegpj.exe", u"rlo\uFFFDgpj.exe"_qs},
        {"isolatesAndMarks",
         "a\xe2\x81\xa7"
         "b\xe2\x80\x8f.\xe2\x81\xa9"
         "txt",
         u"a\uFFFDb\uFFFD.\uFFFDtxt"_qs},
        {"arabicLetterMark", "x\xd8\x9c.doc", u"x\uFFFD.doc"_qs},
        {"hebrewLettersStay", "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.txt", u"שלום.txt"_qs},
        {"japaneseStays", "\xe6\x97\xa5\xe6\x9c\xac.txt", u"日本.txt"_qs},
        {"shiftJisStays", "\x83\x65\x83\x58\x83\x67", u"テスト"_qs},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.text, names::shownName(c.bytes)) << names::shownName(c.bytes).toStdString();
    }
}

TEST(EncodeName, TypedTextBecomesUtf8) {
    EXPECT_EQ("\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.bak", names::encodeName(u"テスト.bak"_qs));
    EXPECT_EQ("", names::encodeName(QString()));
    for (const QString& text : {u"a.b"_qs, u"ｱ表😀"_qs}) EXPECT_EQ(text, names::decodeName(names::encodeName(text)));
}

}  // namespace
