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
// few distinct suffixes, so kinds are memoised. What the database answers for a name follows
// from the globs that match it, and those follow from three things: the name's final suffix
// (after the last period, exact case, since some globs tell case apart: "*.C" and "*.c"), which
// decides the plain "*.ext" globs; the longest glob of several suffixes ("*.tar.gz") that the
// name ends with, exact case again; and which of the other globs match. Every glob is read from
// what the database itself reads (globs2 beside a compiled cache, else the package files):
//   literal names ("Makefile", "CMakeLists.txt")  -> compared with the whole name
//   several suffixes ("*.tar.gz")                 -> compared with the name's end
//   anything else ("README*", "*.[1-9]", "*~")    -> matched as a glob
// Names that only plain globs match are memoised by their final suffix; the others by the
// globs they match and their final suffix or longer suffix. A literal name, or a glob that
// tells case apart and is matched here regardless of case, sends the name to the database.
// Where a MIME folder has a compiled cache but no globs2 to read, the memo stays off and every
// name goes to the database.

namespace {

// Literal names of this length or longer share the last list of them by length.
constexpr std::size_t LongLiteral = 255;

bool hasWildcard(QStringView text) {
    for (QChar c : text)
        if (c == u'*' || c == u'?' || c == u'[') return true;
    return false;
}

// The ASCII character that lowering c gives, or c itself where it gives none. Beyond ASCII only
// two characters lower to ASCII: U+212A KELVIN SIGN to 'k', and U+0130 to 'i' followed by a
// combining dot (which a name's lower-case copy is then one character longer for).
constexpr char16_t KelvinSign = 0x212A;
constexpr char16_t CapitalIWithDot = 0x0130;
char16_t asciiLowered(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128) return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u - u'A' + u'a') : u;
    return u == KelvinSign ? u'k' : u == CapitalIWithDot ? u'i' : u;
}

bool hasSurrogates(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

// Whether the lower-case copy of name ends with tail, itself lower case and in ASCII, without
// making the copy: a U+0130 in the name's end puts a combining dot there.
bool endsWithLowered(QStringView name, QStringView tail) {
    if (tail.size() > name.size()) return false;
    const QStringView end = name.right(tail.size());
    for (qsizetype i = 0; i < tail.size(); ++i)
        if (end[i].unicode() == CapitalIWithDot || asciiLowered(end[i]) != tail[i].unicode()) return false;
    return true;
}

// Whether name holds run, lower case and in ASCII, once lowered; true also in some cases where
// it does not (a U+0130 counts as an 'i' anywhere). A run that starts with anything but a letter
// is looked for where that character is, which only that character lowers to.
bool mayHoldLowered(QStringView name, QStringView run) {
    if (run.isEmpty()) return true;
    const QChar head = run.front();
    const bool letter = head >= u'a' && head <= u'z';
    for (qsizetype at = 0; at + run.size() <= name.size(); ++at) {
        if (!letter && (at = name.indexOf(head, at)) < 0) return false;
        qsizetype i = 0;
        while (i < run.size() && at + i < name.size() && asciiLowered(name[at + i]) == run[i].unicode()) ++i;
        if (i == run.size()) return true;
    }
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

// Shell-style glob: '*' any run, '?' one character, "[...]" one of a set; each character of
// text as lower(c) gives it.
template <typename Lower>
bool globMatches(QStringView pattern, QStringView text, Lower lower) {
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
            const QChar c = lower(text[t]);
            bool same = pc == u'[' ? bracketMatches(pattern, p, c, next) : (pc == u'?' || pc == c);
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

// The first or the last element of a lower-case glob as the set of characters it matches: the
// ASCII characters by themselves, all others as one (BeyondAscii), set when it matches any of
// them. False when the element is '*'.
bool elementSet(QStringView glob, qsizetype at, ElementSet& set) {
    const QChar c = glob[at];
    if (c == u'*') return false;
    for (char16_t ascii = 0; ascii < 128; ++ascii) {
        qsizetype next = 0;
        const bool matches =
            c == u'?' || (c == u'[' ? bracketMatches(glob, at, QChar(ascii), next) : c == QChar(ascii));
        if (matches) set.set(ascii);
    }
    bool beyond = c == u'?' || c.unicode() >= 128;
    if (c == u'[') {
        qsizetype next = 0;
        bracketMatches(glob, at, u'x', next);
        if (next > at + 1) {  // closed: a set, else a '[' that stands for itself
            const QStringView members = glob.mid(at + 1, next - at - 2);
            beyond = members.startsWith(u'!') || members.startsWith(u'^') || !isAscii(members);
        }
    }
    set.set(BeyondAscii, beyond);
    return true;
}

}  // namespace

void FileTypes::addGlob(const QString& pattern, bool caseSensitive) {
    const QString glob = pattern.toLower();
    if (glob.isEmpty()) return;
    if (!hasWildcard(glob)) {
        if (literalGlobs_.contains(glob)) return;  // named by several types: listed once
        literalGlobs_.insert(glob);
        if (!isAscii(glob)) literalsAscii_ = false;
        const std::size_t length = std::min(static_cast<std::size_t>(glob.size()), LongLiteral);
        if (literalsByLength_.size() <= length) literalsByLength_.resize(length + 1);
        literalsByLength_[length].push_back(glob);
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
    other.caseSensitive = caseSensitive;
    other.ascii = isAscii(glob);
    other.oneUnit = glob.contains(u'?');
    // Qt matches these two by hand, where a digit is any decimal digit, not only ASCII ones.
    other.byHand = glob == u"[0-9][0-9][0-9].vdr" || glob == u"*.anim[1-9j]";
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
    other.anyFirst = !elementSet(glob, 0, other.first);
    other.anyLast = !elementSet(glob, lastStart, other.last);
    if (other.byHand) {
        other.first.set(BeyondAscii);
        other.last.set(BeyondAscii);
    }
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
                if (fields.size() >= 3)
                    addGlob(fields[2], fields.size() >= 4 && fields[3].split(u',').contains(QStringLiteral("cs")));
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
                    addGlob(xml.attributes().value(QStringLiteral("pattern")).toString(),
                            xml.attributes().value(QStringLiteral("case-sensitive")) == u"true");
            }
        }
    }
    globsKnown_ = anyRead;
}

// Adds to matched, one character each, the globs other than a plain "*.ext" that match the
// name (regardless of case, on its lower-case copy, as the database matches them). False when
// the name is for the database alone, where a glob may match it that this matching does not
// answer for exactly: a literal, one that tells case apart, one Qt matches by hand, a '?'
// against a character of two units. A glob is matched only when the name's first and last
// characters and its longest plain run allow it, tested without a lower-case copy.
bool FileTypes::matchOtherGlobs(QStringView name, std::u16string& matched) const {
    if (name.isEmpty()) return true;
    // Whether the name holds a U+0130, asked once and only when it matters.
    int dottedState = -1;
    const auto dotted = [&] {
        if (dottedState < 0) dottedState = name.contains(QChar(CapitalIWithDot)) ? 1 : 0;
        return dottedState == 1;
    };
    QString lowerCopy;
    const auto lowered = [&]() -> const QString& {
        if (lowerCopy.isEmpty()) lowerCopy = name.toString().toLower();
        return lowerCopy;
    };

    // A literal in ASCII is only the copy of a name of ASCII characters and Kelvin signs.
    const std::size_t length = std::min(static_cast<std::size_t>(name.size()), LongLiteral);
    if (length < literalsByLength_.size() && !literalsByLength_[length].empty() && !dotted()) {
        for (const QString& literal : literalsByLength_[length])
            if (literal.size() == name.size() && endsWithLowered(name, literal)) return false;
    }
    if (!literalsAscii_ && literalGlobs_.contains(lowered())) return false;

    // Whether an element's set rules out c, a character of the copy.
    const auto ruledOut = [](const ElementSet& set, char16_t c) {
        return !set.test(std::min<std::size_t>(c, BeyondAscii));
    };
    const char16_t first = asciiLowered(name.front());
    // The copy of a name ending in U+0130 ends with the combining dot.
    const char16_t last = name.back().unicode() == CapitalIWithDot ? char16_t{0x0307} : asciiLowered(name.back());
    const auto same = [](QChar c) { return c; };
    const auto asciiLower = [](QChar c) { return QChar(asciiLowered(c)); };
    for (std::size_t i = 0; i < otherGlobs_.size(); ++i) {
        const OtherGlob& other = otherGlobs_[i];
        if (!other.anyFirst && ruledOut(other.first, first)) continue;
        if (!other.anyLast && ruledOut(other.last, last)) continue;
        if (other.ascii ? !mayHoldLowered(name, other.run) : !lowered().contains(other.run)) continue;
        if (other.byHand || (other.oneUnit && hasSurrogates(name))) return false;
        const bool asIs = other.ascii && !dotted();
        // A glob in ASCII is matched on the name itself where the copy is character for
        // character the name's: what lowering does to other characters never makes them match.
        if (!(asIs ? globMatches(other.glob, name, asciiLower) : globMatches(other.glob, lowered(), same))) continue;
        if (other.caseSensitive || i + 1 >= 0xFFFF) return false;
        matched.push_back(static_cast<char16_t>(i + 1));
    }
    return true;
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
    if (!globsKnown_) return lookUp();
    std::u16string key;  // the other globs that match, a separator, the suffix that decides
    if (!matchOtherGlobs(fileName, key)) return lookUp();
    const auto byGlobs = [&](QStringView decides) -> const FileKind& {
        key.push_back(u'\0');
        key.append(decides.utf16(), static_cast<std::size_t>(decides.size()));
        const FileKind*& kind = byGlobs_[key];
        if (kind == nullptr) kind = &lookUp();
        return *kind;
    };
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // '/' is in no name: it stands for "no period".
    const QStringView suffix = dot < 0 ? QStringView(u"/") : QStringView(fileName).mid(dot + 1);
    auto it = bySuffix_.find(std::u16string_view(suffix.utf16(), static_cast<std::size_t>(suffix.size())));
    if (it == bySuffix_.end()) {
        // A suffix that no glob names ("旅行 (12)" of "写真.旅行 (12)") decides nothing, and gets
        // no memo of its own: names are full of such suffixes.
        const QString lower = suffix.toString().toLower();
        if (dot < 0 || !(plainSuffixes_.contains(lower) || multiGlobs_.contains(lower))) {
            if (!key.empty()) return byGlobs(u"/");
            if (unnamedKind_ == nullptr) unnamedKind_ = &lookUp();
            return *unnamedKind_;
        }
        SuffixMemo memo;
        for (const QString& tail : multiGlobs_.value(lower))
            (isAscii(tail) ? memo.tails : memo.otherTails).append(tail);
        it = bySuffix_.emplace(std::u16string(suffix.utf16(), static_cast<std::size_t>(suffix.size())), std::move(memo))
                 .first;
    }
    SuffixMemo& memo = it->second;
    // The longest glob of several suffixes that the name ends with decides with its suffix.
    // (Read through const: a list that is walked as it stands would detach, and an empty one
    // is made anew on every walk.)
    qsizetype longest = 0;
    for (const QString& tail : std::as_const(memo.tails))
        if (tail.size() > longest && endsWithLowered(fileName, tail)) longest = tail.size();
    for (const QString& tail : std::as_const(memo.otherTails))
        if (fileName.toLower().endsWith(tail)) return lookUp();
    if (longest > 0) return byGlobs(QStringView(fileName).right(longest));
    if (!key.empty()) return byGlobs(QStringView(fileName).mid(dot));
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
