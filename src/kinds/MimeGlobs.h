#pragma once

#include <bitset>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace kinds {

// A text's UTF-16 units, for the rules in core.
inline std::u16string_view unitsOf(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// The globs of the MIME database, sorted by how a name is held against them:
//   literal names ("Makefile", "CMakeLists.txt")  -> compared with the whole name
//   plain suffixes ("*.txt")                      -> the name's final suffix decides
//   several suffixes ("*.tar.gz")                 -> compared with the name's end
//   anything else ("README*", "*.[1-9]", "*~")    -> matched as a glob
// All regardless of case, as the database matches them: on the name's lower-case copy.
class MimeGlobs {
public:
    // Adds one glob of the database; caseSensitive where the database marks it so.
    void add(const QString& pattern, bool caseSensitive);

    // Adds to matched, one character each, the "anything else" globs that match name. False
    // when the name is for the database alone, where a glob may match it that this matching
    // does not answer for exactly: a literal, one that tells case apart, one Qt matches by
    // hand, a '?' against a character of two units.
    bool matchOthers(QStringView name, std::u16string& matched) const;

    // Whether a glob names this suffix (lower case, without its period), plain or as the last
    // of several.
    bool namesSuffix(const QString& lowerSuffix) const;
    // The globs of several suffixes that end in this one: ".tar.gz" for "gz".
    QStringList tailsOf(const QString& lowerSuffix) const { return multiGlobs_.value(lowerSuffix); }

    // Whether the lower-case copy of name ends with tail, itself lower case and in ASCII,
    // without making the copy.
    static bool endsWithLowered(QStringView name, QStringView tail);

private:
    // The characters a glob's element matches: each lower-case ASCII character by itself, and
    // whether it matches any character beyond ASCII.
    static constexpr std::size_t BeyondAscii = 128;
    using ElementSet = std::bitset<BeyondAscii + 1>;

    // A glob other than a plain "*.ext", with what a name needs to have for it to match.
    struct OtherGlob {
        QString glob;  // lower case
        bool caseSensitive = false;
        bool ascii = false;    // every character of it
        bool oneUnit = false;  // has '?': one UTF-16 unit here, one character to Qt
        bool byHand = false;   // one Qt matches in a way of its own (see MimeGlobs.cpp)
        ElementSet first;      // the characters its first element matches
        ElementSet last;       // the same for its last element
        bool anyFirst = true;  // starts with '*': no test of the first character
        bool anyLast = true;   // ends with '*'
        QString run;           // its longest run of plain characters, in any name it matches
    };

    static bool elementSet(QStringView glob, qsizetype at, ElementSet& set);

    QSet<QString> literals_;     // "makefile", "cmakelists.txt"
    bool literalsAscii_ = true;  // every one of them in ASCII
    // The same by length, the last of them any longer: a name is held against those of its length.
    std::vector<std::vector<QString>> literalsByLength_;
    QHash<QString, QStringList> multiGlobs_;  // "gz" -> {".tar.gz", ".svg.gz"...}
    QSet<QString> plainSuffixes_;             // "txt", "c": of the plain "*.ext" globs, lower case
    std::vector<OtherGlob> others_;           // "readme*", "*.[1-9]"...
};

}  // namespace kinds
