#include "kinds/MimeGlobs.h"

#include "core/Ascii.h"
#include "core/Glob.h"

#include <algorithm>
#include <utility>

namespace kinds {

namespace {

// Literal names of this length or longer share the last list of them by length.
constexpr std::size_t LongLiteral = 255;

bool isAscii(QStringView text) {
    return core::isAscii(unitsOf(text));
}

bool hasWildcard(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'*' || c == u'?' || c == u'['; });
}

bool hasSurrogates(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

// The ASCII character that lowering c gives, or c itself where it gives none. Beyond ASCII only
// two characters lower to ASCII: U+212A KELVIN SIGN to 'k', and U+0130 to 'i' followed by a
// combining dot (which a name's lower-case copy is then one character longer for).
constexpr char16_t KelvinSign = 0x212A;
constexpr char16_t CapitalIWithDot = 0x0130;
char16_t asciiLowered(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128) return core::asciiLower(u);
    return u == KelvinSign ? u'k' : u == CapitalIWithDot ? u'i' : u;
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

// A shell glob: '*' any run, '?' one UTF-16 unit, "[...]" one of a set; each unit of text as
// lower(c) gives it.
template <typename Lower>
bool globMatches(QStringView pattern, QStringView text, Lower lower) {
    struct Steps {
        QStringView pattern;
        QStringView text;
        Lower lower;
        bool star(std::size_t p) const { return pattern[static_cast<qsizetype>(p)] == u'*'; }
        bool match(std::size_t p, std::size_t t, std::size_t& np, std::size_t& nt) const {
            const auto at = static_cast<qsizetype>(p);
            const QChar pc = pattern[at];
            const QChar c = lower(text[static_cast<qsizetype>(t)]);
            qsizetype next = at + 1;
            const bool same = pc == u'[' ? bracketMatches(pattern, at, c, next) : (pc == u'?' || pc == c);
            np = static_cast<std::size_t>(next);
            nt = t + 1;
            return same;
        }
        std::size_t next(std::size_t t) const { return t + 1; }
    };
    return core::matchGlob(static_cast<std::size_t>(pattern.size()), static_cast<std::size_t>(text.size()),
                           Steps{pattern, text, lower});
}

}  // namespace

bool MimeGlobs::endsWithLowered(QStringView name, QStringView tail) {
    if (tail.size() > name.size()) return false;
    const QStringView end = name.right(tail.size());
    // A U+0130 in the name's end puts a combining dot in the copy.
    for (qsizetype i = 0; i < tail.size(); ++i)
        if (end[i].unicode() == CapitalIWithDot || asciiLowered(end[i]) != tail[i].unicode()) return false;
    return true;
}

// The first or the last element of a lower-case glob as the set of characters it matches: the
// ASCII characters by themselves, all others as one (BeyondAscii), set when it matches any of
// them. False when the element is '*'.
bool MimeGlobs::elementSet(QStringView glob, qsizetype at, ElementSet& set) {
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

void MimeGlobs::add(const QString& pattern, bool caseSensitive) {
    const QString glob = pattern.toLower();
    if (glob.isEmpty()) return;
    if (!hasWildcard(glob)) {
        if (literals_.contains(glob)) return;  // named by several types: listed once
        literals_.insert(glob);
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
        return;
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
        if (c == u'[') bracketMatches(glob, i, u'x', next);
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
    others_.push_back(std::move(other));
}

bool MimeGlobs::namesSuffix(const QString& lowerSuffix) const {
    return plainSuffixes_.contains(lowerSuffix) || multiGlobs_.contains(lowerSuffix);
}

// A glob is matched only when the name's first and last characters and its longest plain run
// allow it, tested without a lower-case copy.
bool MimeGlobs::matchOthers(QStringView name, std::u16string& matched) const {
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
    if (!literalsAscii_ && literals_.contains(lowered())) return false;

    // Whether an element's set rules out c, a character of the copy.
    const auto ruledOut = [](const ElementSet& set, char16_t c) {
        return !set.test(std::min<std::size_t>(c, BeyondAscii));
    };
    const char16_t first = asciiLowered(name.front());
    // The copy of a name ending in U+0130 ends with the combining dot.
    const char16_t last = name.back().unicode() == CapitalIWithDot ? char16_t{0x0307} : asciiLowered(name.back());
    const auto same = [](QChar c) { return c; };
    const auto asciiLower = [](QChar c) { return QChar(asciiLowered(c)); };
    for (std::size_t i = 0; i < others_.size(); ++i) {
        const OtherGlob& other = others_[i];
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

}  // namespace kinds
