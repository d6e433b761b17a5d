#include "kinds/FileTypes.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMimeType>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <utility>

namespace kinds {

// Looking up a MIME type by name costs a few microseconds and a folder of 100,000 files has
// few distinct suffixes, so kinds are memoised by the name's final suffix (after the last
// period, exact case, since some globs tell case apart: "*.C" and "*.c"). That is correct
// only for names that no glob other than a plain "*.ext" can match: a plain glob matches
// exactly when ext is the final suffix, so two such names with one final suffix get one
// type. Every other glob is read from what the database itself reads (globs2 beside a
// compiled cache, else the package files) and rules the memo out for the names it may match:
//   literal names ("Makefile", "CMakeLists.txt")  -> compared with the whole name
//   several suffixes ("*.tar.gz")                 -> compared with the name's end
//   anything else ("README*", "*.[1-9]", "*~")    -> matched as a glob
// All of them case-insensitively, which only rules out more. Where a MIME folder has a
// compiled cache but no globs2 to read, the memo stays off and every name goes to the database.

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

// The first or the last element of a lower-case glob as the set of ASCII characters it
// matches; false when it is '*'.
bool elementSet(QStringView glob, qsizetype at, std::bitset<128>& set) {
    const QChar c = glob[at];
    if (c == u'*') return false;
    for (char16_t ascii = 0; ascii < 128; ++ascii) {
        qsizetype next = 0;
        const bool matches =
            c == u'?' || (c == u'[' ? bracketMatches(glob, at, QChar(ascii), next) : c == QChar(ascii));
        if (matches) set.set(ascii);
    }
    return true;
}

}  // namespace

void FileTypes::addGlob(const QString& pattern) {
    const QString glob = pattern.toLower();
    if (glob.isEmpty()) return;
    if (!hasWildcard(glob)) {
        literalGlobs_.insert(glob);
        literalLengths_.set(std::min<std::size_t>(static_cast<std::size_t>(glob.size()), literalLengths_.size() - 1));
        return;
    }
    if (glob.startsWith(QStringLiteral("*.")) && !hasWildcard(QStringView(glob).mid(1))) {
        const QString tail = glob.mid(1);
        const qsizetype dot = tail.lastIndexOf(u'.');
        if (dot > 0)
            multiGlobs_[tail.mid(dot + 1)].append(tail);
        else
            plainSuffixes_.insert(tail.mid(1));
        return;  // a plain "*.ext" is what the memo stands for
    }
    OtherGlob other;
    other.glob = glob;
    // Walk the elements: plain characters, '*', '?' and bracket expressions.
    qsizetype lastStart = 0;
    QString run;
    for (qsizetype i = 0; i < glob.size();) {
        lastStart = i;
        qsizetype next = i + 1;
        const QChar c = glob[i];
        if (c == u'[') {
            bracketMatches(glob, i, u'x', next);
        }
        if (c == u'*' || c == u'?' || next != i + 1) {
            run.clear();
        } else {
            run += c;
            if (run.size() > other.run.size()) other.run = run;
        }
        i = next;
    }
    for (QChar c : other.run)
        if (c.unicode() < 128) other.runChars.set(c.unicode());
    other.anyFirst = !elementSet(glob, 0, other.first);
    other.anyLast = !elementSet(glob, lastStart, other.last);
    otherGlobs_.push_back(std::move(other));
}

void FileTypes::loadGlobs() {
    globsLoaded_ = true;
    // The folders QMimeDatabase reads, in its own order. Each gives its globs either compiled
    // (mime.cache, with globs2 beside it) or as the package files themselves.
    const QStringList dirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("mime"),
                                                       QStandardPaths::LocateDirectory);
    bool anyRead = false;
    for (const QString& dir : dirs) {
        QFile file(dir + QStringLiteral("/globs2"));
        if (file.open(QIODevice::ReadOnly)) {
            anyRead = true;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.isEmpty() || line.startsWith(u'#')) continue;
                // weight:mime-type:glob[:flags]
                const QStringList fields = line.split(u':');
                if (fields.size() >= 3) addGlob(fields[2]);
            }
            continue;
        }
        if (QFile::exists(dir + QStringLiteral("/mime.cache"))) return;  // globs we cannot see: keep the memo off
        const QDir packages(dir + QStringLiteral("/packages"));
        for (const QString& name : packages.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable)) {
            QFile package(packages.filePath(name));
            if (!package.open(QIODevice::ReadOnly)) continue;
            anyRead = true;
            QXmlStreamReader xml(&package);
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"glob")
                    addGlob(xml.attributes().value(QStringLiteral("pattern")).toString());
            }
        }
    }
    globsKnown_ = anyRead;
}

// Whether a glob other than a plain "*.ext" may match the name. A glob is matched only when
// the name's first and last characters and its longest plain run allow it; ASCII names, the
// most of them, are tested without a lower-case copy. Of a name's other characters the tests
// know nothing, so they rule nothing out by them.
bool FileTypes::otherGlobMayMatch(QStringView name) const {
    if (name.isEmpty()) return false;
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 128; });
    QString lowerCopy;
    if (!ascii) {
        lowerCopy = name.toString().toLower();
        name = lowerCopy;
        if (literalGlobs_.contains(lowerCopy)) return true;
        const qsizetype dot = lowerCopy.lastIndexOf(u'.');
        if (dot >= 0) {
            const auto it = multiGlobs_.constFind(lowerCopy.mid(dot + 1));
            if (it != multiGlobs_.constEnd())
                for (const QString& tail : *it)
                    if (lowerCopy.endsWith(tail)) return true;
        }
    } else {
        const std::size_t length =
            std::min<std::size_t>(static_cast<std::size_t>(name.size()), literalLengths_.size() - 1);
        if (literalLengths_.test(length)) {
            for (const QString& literal : literalGlobs_)
                if (literal.size() == name.size() && name.compare(literal, Qt::CaseInsensitive) == 0) return true;
        }
    }
    const auto lowered = [](QChar c) {
        const char16_t u = c.unicode();
        return static_cast<std::size_t>(u >= u'A' && u <= u'Z' ? u - u'A' + u'a' : u);
    };
    // Whether an element's set of ASCII characters rules c out.
    const auto ruledOut = [&](const std::bitset<128>& set, QChar c) {
        const std::size_t u = lowered(c);
        return u < 128 && !set.test(u);
    };
    std::bitset<128> chars;
    for (QChar c : name)
        if (const std::size_t u = lowered(c); u < 128) chars.set(u);
    for (const OtherGlob& other : otherGlobs_) {
        if (!other.anyFirst && ruledOut(other.first, name.front())) continue;
        if (!other.anyLast && ruledOut(other.last, name.back())) continue;
        if ((other.runChars & ~chars).any()) continue;
        if (!other.run.isEmpty() && !name.contains(other.run, Qt::CaseInsensitive)) continue;
        if (globMatches(other.glob, ascii ? name.toString().toLower() : lowerCopy)) return true;
    }
    return false;
}

FileTypes::FileTypes(MimeLookup lookUp) : lookUp_(std::move(lookUp)) {}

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
    if (!globsLoaded_) loadGlobs();
    const auto lookUp = [&]() -> const FileKind& {
        return kindOfMime(lookUp_ ? lookUp_(fileName) : db_.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension));
    };
    if (!globsKnown_ || otherGlobMayMatch(fileName)) return lookUp();
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // '/' is in no name: it stands for "no period".
    const QStringView suffix = dot < 0 ? QStringView(u"/") : QStringView(fileName).mid(dot + 1);
    const std::u16string_view key(suffix.utf16(), static_cast<std::size_t>(suffix.size()));
    auto it = bySuffix_.find(key);
    if (it == bySuffix_.end()) {
        // A suffix that no glob names ("旅行 (12)" of "写真.旅行 (12)") gets the kind of a name
        // that no glob matches, without a memo of its own: names are full of such suffixes.
        const QString lower = suffix.toString().toLower();
        if (dot < 0 || !(plainSuffixes_.contains(lower) || multiGlobs_.contains(lower))) {
            if (unnamedKind_ == nullptr) unnamedKind_ = &lookUp();
            return *unnamedKind_;
        }
        SuffixMemo memo;
        memo.tails = multiGlobs_.value(lower);
        it = bySuffix_.emplace(std::u16string(key), std::move(memo)).first;
    }
    SuffixMemo& memo = it->second;
    for (const QString& tail : memo.tails)
        if (QStringView(fileName).endsWith(tail, Qt::CaseInsensitive)) return lookUp();
    if (memo.kind == nullptr) memo.kind = &lookUp();
    return *memo.kind;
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

}  // namespace kinds
