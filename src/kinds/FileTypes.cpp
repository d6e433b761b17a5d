#include "kinds/FileTypes.h"

#include "core/Ascii.h"
#include "core/Utf8.h"
#include "kinds/MimeGlobFiles.h"

#include <QIcon>
#include <QMimeType>
#include <utility>

namespace kinds {

// Looking up a MIME type by name costs a few microseconds and a folder of 100,000 files has
// few distinct suffixes, so kinds are memoised. What the database answers for a name follows
// from the globs that match it (MimeGlobs), and those from three things: the name's final
// suffix (exact case: "*.C" and "*.c" differ), the longest glob of several suffixes the name
// ends with ("*.tar.gz", exact case again), and which of the other globs match. Names that only
// plain globs match are memoised by their final suffix; the others by the globs they match and
// their final or longer suffix. A name a literal or a case-telling glob matches goes to the
// database; so does every name where the globs cannot all be read.

namespace {

constexpr std::size_t TypeNameBytes = 80;

QString themeIconFor(const QMimeType& mime) {
    for (const QString& name : {mime.iconName(), mime.genericIconName()})
        if (!name.isEmpty() && QIcon::hasThemeIcon(name)) return name;
    return QStringLiteral("unknown");
}

}  // namespace

FileTypes::FileTypes(MimeLookup lookUp) : lookUp_(std::move(lookUp)) {}

const FileKind& FileTypes::kindOfMime(const QMimeType& mime) {
    std::shared_ptr<FileKind>& kind = byMime_[mime.name()];
    if (!kind) {
        kind = std::make_shared<FileKind>();
        const QString comment = mime.comment().trimmed();
        kind->typeName = comment.left(static_cast<qsizetype>(core::utf16FittingUtf8(unitsOf(comment), TypeNameBytes)));
        kind->iconName = themeIconFor(mime);
    }
    return *kind;
}

const FileKind& FileTypes::kindOf(const QString& fileName) {
    if (!globsLoaded_) {
        globsLoaded_ = true;
        globsKnown_ = readMimeGlobs(globs_);
    }
    const auto lookUp = [&]() -> const FileKind& {
        return kindOfMime(lookUp_ ? lookUp_(fileName) : db_.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension));
    };
    if (!globsKnown_) return lookUp();
    std::u16string key;  // the other globs that match, a separator, the suffix that decides
    if (!globs_.matchOthers(fileName, key)) return lookUp();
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
        if (dot < 0 || !globs_.namesSuffix(lower)) {
            if (!key.empty()) return byGlobs(u"/");
            if (unnamedKind_ == nullptr) unnamedKind_ = &lookUp();
            return *unnamedKind_;
        }
        SuffixMemo memo;
        for (const QString& tail : globs_.tailsOf(lower))
            (core::isAscii(unitsOf(tail)) ? memo.tails : memo.otherTails).append(tail);
        it = bySuffix_.emplace(std::u16string(suffix.utf16(), static_cast<std::size_t>(suffix.size())), std::move(memo))
                 .first;
    }
    SuffixMemo& memo = it->second;
    // The longest glob of several suffixes that the name ends with decides with its suffix.
    // (Read through const: a list that is walked as it stands would detach, and an empty one
    // is made anew on every walk.)
    qsizetype longest = 0;
    for (const QString& tail : std::as_const(memo.tails))
        if (tail.size() > longest && MimeGlobs::endsWithLowered(fileName, tail)) longest = tail.size();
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

}  // namespace kinds
