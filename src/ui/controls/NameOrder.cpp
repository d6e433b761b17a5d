#include "ui/controls/NameOrder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <numeric>
#include <QLocale>
#include <string>

#include "core/Ascii.h"
#include "names/NameCodec.h"
#include "ui/controls/CollationKeys.h"

namespace {

// Whether a name's sort key under the C locale differs from its bytes.
bool needsFolding(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z'); });
}

// A name with its letter case folded, as UTF-8; ASCII names are folded byte by byte.
std::string foldedKey(const QString& text, std::string_view bytes) {
    std::string key(bytes);
    for (char& c : key) {
        if (static_cast<unsigned char>(c) >= 0x80) return text.toCaseFolded().toStdString();
        c = core::asciiLower(c);
    }
    return key;
}

// How many bytes of each name's key the first sort goes by.
constexpr std::size_t KeyPrefix = 24;

// Key i of keys laid end to end in one buffer, key i ending where ends[i] says.
template <typename End>
std::string_view keyAt(const std::string& keys, const std::vector<End>& ends, std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(keys).substr(begin, ends[i] - begin);
}

// Sorts order by keyOf(i), a key with compare(); names of equal keys by their bytes.
template <typename KeyOf>
void sortByKey(std::vector<std::uint32_t>& order, const NameOf& bytes, KeyOf keyOf) {
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keyOf(a).compare(keyOf(b));
        return c != 0 ? c < 0 : bytes(a) < bytes(b);
    });
}

}  // namespace

std::vector<std::uint32_t> nameOrder(const std::vector<std::string_view>& names) {
    return nameOrder(names.size(), [&names](std::uint32_t i) { return names[i]; });
}

std::vector<std::uint32_t> nameOrder(std::size_t count, const NameOf& bytes) {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    if (count < 2) return order;  // no collator to be opened for an empty folder
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        // The C locale's sort keys are the bare text whatever the case setting; its
        // collation is the code order, here with case folded into keys of our own. A name
        // without capitals or other than ASCII characters is its own key; the others' keys
        // are kept aside, so a large folder of such names needs no key per name.
        constexpr std::uint32_t None = UINT32_MAX;
        std::vector<std::uint32_t> keyOf(count, None);
        std::vector<std::string> folded;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::string_view name = bytes(i);
            if (!needsFolding(name)) continue;
            keyOf[i] = static_cast<std::uint32_t>(folded.size());
            folded.push_back(foldedKey(names::decodeName(name), name));
        }
        sortByKey(order, bytes, [&](std::uint32_t i) -> std::string_view {
            return keyOf[i] == None ? bytes(i) : std::string_view(folded[keyOf[i]]);
        });
        return order;
    }
    // Every other locale: the locale's collation keys at the secondary strength (letter case
    // ignored, accents not), made with the settings Qt's collator gives them when it ignores
    // case. A whole key runs to 100 bytes and more for a Japanese name; a million of them would
    // outweigh the names. So the names are sorted by the first KeyPrefix bytes of their keys,
    // each in a slot of that size, and only names whose cut keys are equal get their whole
    // keys, a run at a time. A shorter key is padded with zero bytes (ICU's keys hold none, and
    // the system's keys on Windows end in one), so it still goes before the keys it begins.
    const CollationKeys collation(locale);  // without one every key is empty: names go by their bytes
    std::string keys;
    keys.reserve(count * KeyPrefix + 1);  // a cut key is asked one byte past its slot
    std::vector<bool> cut(count);         // whether name i's key goes on past its slot
    bool anyCut = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t at = keys.size();
        if (collation.ready() && !collation.appendName(bytes(i), keys, KeyPrefix)) cut[i] = anyCut = true;
        keys.resize(at + KeyPrefix);
    }
    const auto slotOf = [&keys](std::uint32_t i) { return keys.data() + std::size_t{i} * KeyPrefix; };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = std::memcmp(slotOf(a), slotOf(b), KeyPrefix);
        return c != 0 ? c < 0 : bytes(a) < bytes(b);
    });
    if (!anyCut) return order;

    // Runs of equal cut keys, each sorted again by the whole keys.
    std::string whole;
    std::vector<std::size_t> wholeEnds;
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        const char* slot = slotOf(order[first]);
        bool goesOn = cut[order[first]];
        for (; last < order.size() && std::memcmp(slotOf(order[last]), slot, KeyPrefix) == 0; ++last)
            goesOn = goesOn || cut[order[last]];
        if (last - first > 1 && goesOn) {
            whole.clear();
            wholeEnds.clear();
            std::vector<std::uint32_t> run(order.begin() + static_cast<std::ptrdiff_t>(first),
                                           order.begin() + static_cast<std::ptrdiff_t>(last));
            std::vector<std::uint32_t> at(run.size());  // places in run
            std::iota(at.begin(), at.end(), 0u);
            for (const std::uint32_t i : run) {
                collation.appendName(bytes(i), whole);
                wholeEnds.push_back(whole.size());
            }
            sortByKey(
                at, [&](std::uint32_t k) { return bytes(run[k]); },
                [&](std::uint32_t k) { return keyAt(whole, wholeEnds, k); });
            for (std::size_t k = 0; k < at.size(); ++k) order[first + k] = run[at[k]];
        }
        first = last;
    }
    return order;
}
