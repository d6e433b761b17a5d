#include "ui/controls/GridCells.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <QPixmap>
#include <utility>

namespace {

constexpr std::uint32_t Unheld = UINT32_MAX;

// Gives each held entry (any value but Unheld in to) its place among the held ones, in order;
// returns how many are held.
std::size_t numberHeld(std::vector<std::uint32_t>& to) {
    std::uint32_t held = 0;
    for (std::uint32_t& place : to)
        if (place != Unheld) place = held++;
    return held;
}

// Keeps the entries of items that to holds, in order.
template <typename T>
void keepHeld(std::vector<T>& items, const std::vector<std::uint32_t>& to) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (to[i] == Unheld) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    items.shrink_to_fit();
}

// The row count is set once a table is written: drop the slack that growing row by row left.
template <typename T>
void trimCapacity(std::vector<T>& cells) {
    if (cells.capacity() > cells.size() + cells.size() / 4 + 64) cells.shrink_to_fit();
}

bool fitsLatin1(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

}  // namespace

GridCells::GridCells(int cols) : cols_(cols), pictures_(static_cast<std::size_t>(cols)) {}

void GridCells::setCols(int count) {
    if (count == cols_) return;
    if (storedRows_ > 0) {
        std::vector<Text> moved(static_cast<std::size_t>(storedRows_) * static_cast<std::size_t>(count));
        const int kept = std::min(count, cols_);
        for (int r = 0; r < storedRows_; ++r)
            for (int c = 0; c < kept; ++c)
                moved[static_cast<std::size_t>(r) * count + c] = texts_[static_cast<std::size_t>(r) * cols_ + c];
        texts_ = std::move(moved);
    }
    cols_ = count;
    dropUnheldTexts();
    pictures_.resize(static_cast<std::size_t>(count));
}

void GridCells::reserveRows(int count) {
    if (count <= 0) return;
    texts_.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(cols_));
}

void GridCells::keepRows(int count) {
    if (count < storedRows_) {
        texts_.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(cols_));
        storedRows_ = count;
    }
    for (auto& column : pictures_) {
        if (column.size() > static_cast<std::size_t>(count)) column.resize(static_cast<std::size_t>(count));
        trimCapacity(column);
    }
    dropReleasedPictures();
    dropUnheldTexts();
    trimCapacity(texts_);
}

QString GridCells::text(int col, int row) const {
    const Text* text = textAt(col, row);
    if (text == nullptr) return {};
    if (text->length == Text::Shared) return shared_[sharedIndex(*text)];
    if (text->length == Text::InBlock) {
        const BlockSpan span = blockSpan(*text);
        const Block& block = blocks_[span.block];
        return block.decode(block.bytes.substr(span.start, span.length));
    }
    return QString::fromLatin1(text->chars, text->length);
}

// A text of up to InlineMax Latin-1 characters goes inside its cell; false for any other.
bool GridCells::setShortLatin1(int col, int row, QStringView text) {
    if (text.size() > static_cast<qsizetype>(Text::InlineMax) || !fitsLatin1(text)) return false;
    char chars[Text::InlineMax];
    for (qsizetype i = 0; i < text.size(); ++i) chars[i] = static_cast<char>(text[i].unicode());
    return setLatin1(col, row, QLatin1String(chars, text.size()));
}

bool GridCells::setText(int col, int row, const QString& text) {
    if (setShortLatin1(col, row, text)) return true;
    Text* cell = textAt(col, row);
    if (cell == nullptr) return false;
    // The same characters where a text written of late keeps them: text is a copy of it. (The
    // texts kept hold their characters, so no other text can come to have them there.)
    const std::uint64_t at = reinterpret_cast<std::uintptr_t>(text.constData()) / alignof(std::max_align_t);
    RecentText& recent = recentShared_[(at * 0x9E3779B97F4A7C15u) >> 58];
    if (text.constData() != recent.text.constData() || text.size() != recent.text.size()) {
        const auto known = sharedIndex_.constFind(text);
        if (known != sharedIndex_.cend()) {
            recent.index = *known;
        } else {
            recent.index = static_cast<std::uint32_t>(shared_.size());
            shared_.push_back(text);
            sharedIndex_.insert(text, recent.index);
        }
        recent.text = shared_[recent.index];  // not text: a copy that only this held would stay
    }
    cell->length = Text::Shared;
    std::memcpy(cell->chars, &recent.index, sizeof recent.index);
    return true;
}

bool GridCells::setBlockText(int col, int row, const std::shared_ptr<const void>& owner, std::string_view block,
                             std::string_view text, Decoder decode) {
    const auto at0 = reinterpret_cast<std::uintptr_t>(block.data());
    const auto from = reinterpret_cast<std::uintptr_t>(text.data());
    const bool within = from >= at0 && from - at0 + text.size() <= block.size();
    // The block written last is nearly always the one written next.
    std::size_t index = blocks_.size();
    if (!blocks_.empty() && blocks_.back().owner == owner && blocks_.back().bytes.data() == block.data())
        index = blocks_.size() - 1;
    else
        for (std::size_t i = 0; i < blocks_.size(); ++i)
            if (blocks_[i].owner == owner && blocks_[i].bytes.data() == block.data()) index = i;
    if (!within || text.size() > UINT16_MAX || index >= UINT8_MAX)
        return setText(col, row, decode(text));  // not what blocks are for: kept as any other text
    Text* at = textAt(col, row);
    if (at == nullptr) return false;
    if (index == blocks_.size()) blocks_.push_back({owner, block, decode});
    const BlockSpan span{static_cast<std::uint8_t>(index), static_cast<std::uint16_t>(text.size()), from - at0};
    at->length = Text::InBlock;
    std::memcpy(at->chars, &span.block, sizeof span.block);
    std::memcpy(at->chars + 1, &span.length, sizeof span.length);
    std::memcpy(at->chars + 3, &span.start, sizeof span.start);
    return true;
}

GridCells::Picture GridCells::picture(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0) return {};
    const auto& column = pictures_[static_cast<std::size_t>(col)];
    if (static_cast<std::size_t>(row) >= column.size()) return {};
    const std::uint32_t index = column[static_cast<std::size_t>(row)];
    return index == 0 ? Picture() : pictureRefs_[index - 1].lock();
}

bool GridCells::setPicture(int col, int row, const Picture& picture) {
    if (col < 0 || col >= cols_ || row < 0) return false;
    auto& column = pictures_[static_cast<std::size_t>(col)];
    if (static_cast<std::size_t>(row) >= column.size()) {
        if (!picture) return false;
        column.resize(static_cast<std::size_t>(row) + 1);
    }
    std::uint32_t index = 0;
    if (picture) {
        // The entry of the last cells given this picture, unless the picture they referred to
        // is gone (a new one may have its address): those cells keep showing nothing.
        std::uint32_t& known = pictureIndex_[picture.get()];
        // (Their reference shares picture's count when it is picture: a count lives while any
        // reference to it does, so no other picture can have it.)
        const std::weak_ptr<const QPixmap>* ref = known == 0 ? nullptr : &pictureRefs_[known - 1];
        if (ref == nullptr || ref->owner_before(picture) || picture.owner_before(*ref)) {
            pictureRefs_.push_back(picture);
            known = static_cast<std::uint32_t>(pictureRefs_.size());
        }
        index = known;
    }
    column[static_cast<std::size_t>(row)] = index;
    return true;
}

void GridCells::storeRowsTo(int row) {
    texts_.resize(static_cast<std::size_t>(row + 1) * static_cast<std::size_t>(cols_));
    storedRows_ = row + 1;
}

const GridCells::Text* GridCells::textAt(int col, int row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= storedRows_) return nullptr;
    return &texts_[static_cast<std::size_t>(row) * cols_ + col];
}

std::uint32_t GridCells::sharedIndex(const Text& text) {
    std::uint32_t index = 0;
    std::memcpy(&index, text.chars, sizeof index);
    return index;
}

GridCells::BlockSpan GridCells::blockSpan(const Text& text) {
    BlockSpan span{};
    std::memcpy(&span.block, text.chars, sizeof span.block);
    std::memcpy(&span.length, text.chars + 1, sizeof span.length);
    std::memcpy(&span.start, text.chars + 3, sizeof span.start);
    return span;
}

// The shared texts and the blocks that no cell holds any more, let go; the others keep their
// order. One walk over the cells finds what they hold and, where anything went, one renumbers.
void GridCells::dropUnheldTexts() {
    if (shared_.empty() && blocks_.empty()) return;
    std::vector<std::uint32_t> sharedTo(shared_.size(), Unheld);
    std::vector<std::uint32_t> blockTo(blocks_.size(), Unheld);
    for (const Text& text : texts_) {
        if (text.length == Text::Shared)
            sharedTo[sharedIndex(text)] = 0;
        else if (text.length == Text::InBlock)
            blockTo[blockSpan(text).block] = 0;
    }
    const bool sharedAllHeld = numberHeld(sharedTo) == shared_.size();
    const bool blocksAllHeld = numberHeld(blockTo) == blocks_.size();
    if (sharedAllHeld && blocksAllHeld) return;
    keepHeld(shared_, sharedTo);
    keepHeld(blocks_, blockTo);
    recentShared_.fill({});
    if (!sharedAllHeld) {
        QHash<QString, std::uint32_t> index;
        index.reserve(static_cast<qsizetype>(shared_.size()));
        for (std::size_t i = 0; i < shared_.size(); ++i) index.insert(shared_[i], static_cast<std::uint32_t>(i));
        sharedIndex_ = std::move(index);
    }
    for (Text& text : texts_) {
        if (text.length == Text::Shared) {
            std::memcpy(text.chars, &sharedTo[sharedIndex(text)], sizeof(std::uint32_t));
        } else if (text.length == Text::InBlock) {
            const auto block = static_cast<std::uint8_t>(blockTo[blockSpan(text).block]);
            std::memcpy(text.chars, &block, sizeof block);
        }
    }
}

// Entries of pictures that are gone, once they are most of the entries: the cells that
// referred to them show nothing, as before.
void GridCells::dropReleasedPictures() {
    std::size_t live = 0;
    for (const auto& picture : pictureRefs_)
        if (!picture.expired()) ++live;
    if (pictureRefs_.size() < 64 || 2 * live > pictureRefs_.size()) return;
    std::vector<std::uint32_t> moved(pictureRefs_.size() + 1, 0);
    std::vector<std::weak_ptr<const QPixmap>> kept;
    pictureIndex_.clear();
    for (std::size_t i = 0; i < pictureRefs_.size(); ++i) {
        if (const Picture picture = pictureRefs_[i].lock()) {
            kept.push_back(picture);
            moved[i + 1] = static_cast<std::uint32_t>(kept.size());
            pictureIndex_[picture.get()] = moved[i + 1];
        }
    }
    for (auto& column : pictures_)
        for (std::uint32_t& index : column) index = moved[index];
    pictureRefs_ = std::move(kept);
}
