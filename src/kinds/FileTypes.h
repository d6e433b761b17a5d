#pragma once

#include <functional>
#include <memory>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <unordered_map>

#include "kinds/MimeGlobs.h"

namespace kinds {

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

    QMimeDatabase db_;
    MimeLookup lookUp_;
    QHash<QString, std::shared_ptr<FileKind>> byMime_;
    // The memo by final suffix and what it needs to stay correct (see FileTypes.cpp).
    std::unordered_map<std::u16string, SuffixMemo, ViewHash, std::equal_to<>> bySuffix_;
    // The memo of names that other globs or a longer glob match: by the globs and the suffix.
    Memo byGlobs_;
    MimeGlobs globs_;
    bool globsLoaded_ = false;
    bool globsKnown_ = false;
    const FileKind* unnamedKind_ = nullptr;  // of a name that no glob matches
};

}  // namespace kinds
