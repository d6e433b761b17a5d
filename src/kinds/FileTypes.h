#pragma once

#include <bitset>
#include <functional>
#include <memory>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QSet>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kinds {

// The characters a glob's element matches: each lower-case ASCII character by itself, and
// whether it matches any character beyond ASCII.
constexpr std::size_t BeyondAscii = 128;
using ElementSet = std::bitset<BeyondAscii + 1>;

// The kind of a file judged by its name alone: its type name and its icon, looked up once
// per MIME type and kept.
struct FileKind {
    QString typeName;  // Japanese comment of the MIME type, trimmed, at most 80 UTF-8 bytes
    QString iconName;  // theme icon name of the MIME type (or its generic icon)
};

class FileTypes {
public:
    // Where a name goes that the memo cannot answer: the MIME type of the name alone.
    using MimeLookup = std::function<QMimeType(const QString& fileName)>;

    // Looks names up in Qt's MIME database, or with lookUp when one is given.
    explicit FileTypes(MimeLookup lookUp = {});

    // The kind of a file of this (decoded) name; the reference stays valid while this lives.
    const FileKind& kindOf(const QString& fileName);

    // The icon of a kind from the icon theme; a null icon when the theme has none.
    static QIcon iconOf(const FileKind& kind);

private:
    // A glob other than a plain "*.ext", with what a name needs to have for it to match.
    struct OtherGlob {
        QString glob;  // lower case
        bool caseSensitive = false;
        bool ascii = false;    // every character of it
        bool oneUnit = false;  // has '?': one UTF-16 unit here, one character to Qt
        bool byHand = false;   // one Qt matches in a way of its own (see FileTypes.cpp)
        ElementSet first;      // the characters its first element matches
        ElementSet last;       // the same for its last element
        bool anyFirst = true;  // starts with '*': no test of the first character
        bool anyLast = true;   // ends with '*'
        QString run;           // its longest run of plain characters, in any name it matches
    };
    struct SuffixMemo {
        const FileKind* kind = nullptr;
        QStringList tails;       // longer globs that end in this suffix: ".tar.gz", in ASCII
        QStringList otherTails;  // the same beyond ASCII (a user's own): for the database
    };
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
    };
    using Memo = std::unordered_map<std::u16string, const FileKind*, ViewHash, std::equal_to<>>;

    const FileKind& kindOfMime(const QMimeType& mime);
    bool matchOtherGlobs(QStringView fileName, std::u16string& matched) const;
    void addGlob(const QString& pattern, bool caseSensitive);
    void loadGlobs();

    QMimeDatabase db_;
    MimeLookup lookUp_;
    QHash<QString, std::shared_ptr<FileKind>> byMime_;
    // The memo by final suffix and what it needs to stay correct (see FileTypes.cpp).
    std::unordered_map<std::u16string, SuffixMemo, ViewHash, std::equal_to<>> bySuffix_;
    // The memo of names that other globs or a longer glob match: by the globs and the suffix.
    Memo byGlobs_;
    bool globsLoaded_ = false;
    bool globsKnown_ = false;
    QSet<QString> literalGlobs_;  // "makefile", "cmakelists.txt"
    bool literalsAscii_ = true;   // every one of them in ASCII
    // The same by length, the last of them any longer: a name is held against those of its length.
    std::vector<std::vector<QString>> literalsByLength_;
    QHash<QString, QStringList> multiGlobs_;  // "gz" -> {".tar.gz", ".svg.gz"...}
    QSet<QString> plainSuffixes_;             // "txt", "c": of the plain "*.ext" globs, lower case
    const FileKind* unnamedKind_ = nullptr;   // of a name that no glob matches
    std::vector<OtherGlob> otherGlobs_;       // "readme*", "*.[1-9]"...
};

// Points Qt at the system icon themes and selects breeze; call once after the application
// object exists.
void setupIconTheme();

// text cut to at most maxBytes of UTF-8 on a character boundary.
QString cutUtf8(const QString& text, int maxBytes);

}  // namespace kinds
