#pragma once

#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

namespace os {

// The kind of a file judged by its name alone: its type name and its icon, looked up once
// per MIME type and kept.
struct FileKind {
    QString typeName;  // Japanese comment of the MIME type, trimmed, at most 80 UTF-8 bytes
    QString iconName;  // theme icon name of the MIME type (or its generic icon)
};

class FileTypes {
public:
    // The kind of a file of this (decoded) name; the reference stays valid while this lives.
    const FileKind& kindOf(const QString& fileName);

    // The icon of a kind from the icon theme; a null icon when the theme has none.
    static QIcon iconOf(const FileKind& kind);

private:
    const FileKind& kindOfMime(const QMimeType& mime);
    bool suffixDecides(const QString& fileName, QString& key);
    void loadGlobs();

    QMimeDatabase db_;
    QHash<QString, std::shared_ptr<FileKind>> byMime_;
    // The memo by final suffix and what it needs to stay correct (see FileTypes.cpp).
    QHash<QString, const FileKind*> bySuffix_;
    bool globsLoaded_ = false;
    bool globsKnown_ = false;
    QSet<QString> literalGlobs_;                // "makefile", "cmakelists.txt"
    QHash<QString, QStringList> multiGlobs_;    // "gz" -> {".tar.gz", ".svg.gz"...}
    QStringList complexGlobs_;                  // "readme*", "*.[1-9]"...
};

// Points Qt at the system icon themes and selects breeze; call once after the application
// object exists.
void setupIconTheme();

// text cut to at most maxBytes of UTF-8 on a character boundary.
QString cutUtf8(const QString& text, int maxBytes);

} // namespace os
