#include "ui/controls/NameOrder.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <climits>
#include <numeric>
#include <string>

#include "os/NameCodec.h"

namespace {

// Whether a name's sort key under the C locale differs from its bytes.
bool needsFolding(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x80 || (c >= 'A' && c <= 'Z');
    });
}

// A name with its letter case folded, as UTF-8; ASCII names are folded byte by byte.
std::string foldedKey(const QString& text, std::string_view bytes) {
    std::string key(bytes);
    for (char& c : key) {
        if (static_cast<unsigned char>(c) >= 0x80) return text.toCaseFolded().toStdString();
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

// Sorts order by keyOf(i), a key with compare(); names of equal keys by their bytes.
template <typename KeyOf>
void sortByKey(std::vector<std::uint32_t>& order, const std::vector<std::string_view>& bytes, KeyOf keyOf) {
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keyOf(a).compare(keyOf(b));
        return c != 0 ? c < 0 : bytes[a] < bytes[b];
    });
}

} // namespace

std::vector<std::uint32_t> nameOrder(const std::vector<std::string_view>& bytes) {
    std::vector<std::uint32_t> order(bytes.size());
    std::iota(order.begin(), order.end(), 0u);
    const QLocale locale = QLocale::system();
    if (locale.language() == QLocale::C) {
        // The C locale's sort keys are the bare text whatever the case setting; its
        // collation is the code order, here with case folded into keys of our own. A name
        // without capitals or other than ASCII characters is its own key; the others' keys
        // are kept aside, so a large folder of such names needs no key per name.
        constexpr std::uint32_t None = UINT32_MAX;
        std::vector<std::uint32_t> keyOf(bytes.size(), None);
        std::vector<std::string> folded;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (!needsFolding(bytes[i])) continue;
            keyOf[i] = static_cast<std::uint32_t>(folded.size());
            folded.push_back(foldedKey(os::decodeName(std::string(bytes[i])), bytes[i]));
        }
        sortByKey(order, bytes, [&](std::uint32_t i) -> std::string_view {
            return keyOf[i] == None ? bytes[i] : std::string_view(folded[keyOf[i]]);
        });
        return order;
    }
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(bytes.size());
    for (const std::string_view name : bytes) keys.push_back(collator.sortKey(os::decodeName(std::string(name))));
    sortByKey(order, bytes, [&](std::uint32_t i) -> const QCollatorSortKey& { return keys[i]; });
    return order;
}
