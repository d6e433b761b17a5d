#include "os/FileTypes.h"

#include <QFile>
#include <QIcon>
#include <QMimeType>
#include <QStandardPaths>

namespace os {

// Looking up a MIME type by name costs a few microseconds and a folder of 100,000 files has
// few distinct suffixes, so kinds are memoised by the name's final suffix (after the last
// period, exact case, since some globs tell case apart: "*.C" and "*.c"). That is correct
// only for names that no glob other than a plain "*.ext" can match: a plain glob matches
// exactly when ext is the final suffix, so two such names with one final suffix get one
// type. Every other glob is read from the same globs2 files the database is built from
// and rules the memo out for the names it may match:
//   literal names ("Makefile", "CMakeLists.txt")  -> compared with the whole name
//   several suffixes ("*.tar.gz")                 -> compared with the name's end
//   anything else ("README*", "*.[1-9]", "*~")    -> matched as a glob
// All of them case-insensitively, which only rules out more. Where a MIME folder has no
// globs2 to read, the memo stays off and every name goes to the database.

namespace {

bool hasWildcard(QStringView text) {
    for (QChar c : text)
        if (c == u'*' || c == u'?' || c == u'[') return true;
    return false;
}

// Matches c against the bracket expression at pattern[open] == '['; next gets the index
// after its ']'. An unclosed '[' stands for itself.
bool bracketMatches(QStringView pattern, qsizetype open, QChar c, qsizetype& next) {
    qsizetype i = open + 1;
    bool negate = i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^');
    if (negate) ++i;
    bool matched = false;
    bool first = true;
    for (; i < pattern.size(); first = false) {
        QChar lo = pattern[i];
        if (lo == u']' && !first) {
            next = i + 1;
            return matched != negate;
        }
        if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
            if (c >= lo && c <= pattern[i + 2]) matched = true;
            i += 3;
        } else {
            if (c == lo) matched = true;
            ++i;
        }
    }
    next = open + 1;
    return c == u'[';
}

// Shell-style glob: '*' any run, '?' one character, "[...]" one of a set.
bool globMatches(QStringView pattern, QStringView text) {
    qsizetype p = 0, t = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size()) {
            QChar pc = pattern[p];
            if (pc == u'*') {
                starP = ++p;
                starT = t;
                continue;
            }
            qsizetype next = p + 1;
            bool same = pc == u'[' ? bracketMatches(pattern, p, text[t], next) : (pc == u'?' || pc == text[t]);
            if (same) {
                p = next;
                ++t;
                continue;
            }
        }
        if (starP < 0) return false;
        p = starP;
        t = ++starT;
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

QString themeIconFor(const QMimeType& mime) {
    for (const QString& name : {mime.iconName(), mime.genericIconName()})
        if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return name;
    return QStringLiteral("unknown");
}

} // namespace

void FileTypes::loadGlobs() {
    globsLoaded_ = true;
    // The folders QMimeDatabase reads, in its own order.
    const QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                       QStringLiteral("mime"), QStandardPaths::LocateDirectory);
    bool anyRead = false;
    for (const QString& dir : dirs) {
        QFile file(dir + QStringLiteral("/globs2"));
        if (!file.open(QIODevice::ReadOnly)) {
            if (QFile::exists(dir + QStringLiteral("/mime.cache")) || QFile::exists(dir + QStringLiteral("/packages")))
                return;  // globs we cannot see: keep the memo off
            continue;
        }
        anyRead = true;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            // weight:mime-type:glob[:flags]
            const QStringList fields = line.split(u':');
            if (fields.size() < 3) continue;
            const QString glob = fields[2].toLower();
            if (!hasWildcard(glob)) {
                literalGlobs_.insert(glob);
            } else if (glob.startsWith(QStringLiteral("*.")) && !hasWildcard(QStringView(glob).mid(1))) {
                const QString tail = glob.mid(1);
                if (tail.lastIndexOf(u'.') > 0) multiGlobs_[tail.mid(tail.lastIndexOf(u'.') + 1)].append(tail);
            } else {
                complexGlobs_.append(glob);
            }
        }
    }
    globsKnown_ = anyRead;
}

bool FileTypes::suffixDecides(const QString& fileName, QString& key) {
    if (!globsLoaded_) loadGlobs();
    if (!globsKnown_) return false;
    const QString lower = fileName.toLower();
    if (literalGlobs_.contains(lower)) return false;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot >= 0) {
        auto it = multiGlobs_.constFind(fileName.mid(dot + 1).toLower());
        if (it != multiGlobs_.constEnd())
            for (const QString& tail : *it)
                if (lower.endsWith(tail)) return false;
    }
    for (const QString& glob : complexGlobs_)
        if (globMatches(glob, lower)) return false;
    key = dot < 0 ? QStringLiteral("/") : fileName.mid(dot + 1);  // '/' is in no name: "no period"
    return true;
}

const FileKind& FileTypes::kindOfMime(const QMimeType& mime) {
    std::shared_ptr<FileKind>& kind = byMime_[mime.name()];
    if (!kind) {
        kind = std::make_shared<FileKind>();
        kind->typeName = cutUtf8(mime.comment().trimmed(), 80);
        kind->iconName = themeIconFor(mime);
    }
    return *kind;
}

const FileKind& FileTypes::kindOf(const QString& fileName) {
    QString key;
    const bool memo = suffixDecides(fileName, key);
    if (memo) {
        auto it = bySuffix_.constFind(key);
        if (it != bySuffix_.constEnd()) return **it;
    }
    const FileKind& kind = kindOfMime(db_.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension));
    if (memo) bySuffix_.insert(key, &kind);
    return kind;
}

QIcon FileTypes::iconOf(const FileKind& kind) {
    return QIcon::fromTheme(kind.iconName);
}

void setupIconTheme() {
    QStringList paths{QStringLiteral("/usr/share/icons")};
    for (const QString& path : QIcon::themeSearchPaths())
        if (!paths.contains(path)) paths.append(path);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QString cutUtf8(const QString& text, int maxBytes) {
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t u = text[i].unicode();
        int length = 3;
        qsizetype step = 1;
        if (u < 0x80) {
            length = 1;
        } else if (u < 0x800) {
            length = 2;
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            length = 4;
            step = 2;
        }
        if (bytes + length > maxBytes) break;
        bytes += length;
        i += step;
    }
    return text.left(i);
}

} // namespace os
