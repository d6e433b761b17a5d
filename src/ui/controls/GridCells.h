#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <QHash>
#include <QLatin1String>
#include <QString>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPixmap;

// The cells of a grid, column first, then row, with an optional picture each, kept compactly:
// a folder's details run to 100,000 rows and more. A text is kept in its 12-byte cell when it
// is short Latin-1 (a number, a size, a date), once however many cells hold it (a type name),
// or as a reference into a block of bytes someone else keeps (a name in a folder's reading),
// decoded when read. A cell only refers to its picture: whoever made it decides how long it
// lives, and a released picture reads as none.
class GridCells {
public:
    using Picture = std::shared_ptr<const QPixmap>;
    // Turns a text kept in a block into what a cell shows.
    using Decoder = QString (*)(std::string_view bytes);

    explicit GridCells(int cols);

    int cols() const { return cols_; }
    // Sets the number of columns; cells of removed columns are dropped.
    void setCols(int count);
    // Makes room for the cells of rows up to count - 1, to be written next.
    void reserveRows(int count);
    // Drops the cells of rows from count on, and what no cell holds any more.
    void keepRows(int count);

    // The text of a cell; empty when never written.
    QString text(int col, int row) const;
    // The writers return whether they wrote: not to a column outside the grid or a negative row.
    bool setText(int col, int row, const QString& text);
    // Written for every cell of a table: a short text is kept inline.
    bool setLatin1(int col, int row, QLatin1String text) {
        if (text.size() > static_cast<qsizetype>(Text::InlineMax)) return setText(col, row, QString(text));
        Text* at = textAt(col, row);
        if (at == nullptr) return false;
        at->length = static_cast<std::uint8_t>(text.size());
        if (!text.isEmpty()) std::memcpy(at->chars, text.data(), static_cast<std::size_t>(text.size()));
        return true;
    }
    // text lies within block, which owner keeps unchanged while any cell refers to it. Texts of
    // up to 65,535 bytes.
    bool setBlockText(int col, int row, const std::shared_ptr<const void>& owner, std::string_view block,
                      std::string_view text, Decoder decode);

    // The picture of a cell, or null when it has none or its owner has released it.
    Picture picture(int col, int row) const;
    // Refers the cell to picture (null clears it); the cells never own it.
    bool setPicture(int col, int row, const Picture& picture);

private:
    // A cell's text in 12 bytes: up to 11 Latin-1 characters in the cell, the index of a
    // text in shared_, or a text in one of blocks_: the block's index, its length and where it
    // starts in the block.
    struct Text {
        static constexpr std::uint8_t Shared = 0xFF;
        static constexpr std::uint8_t InBlock = 0xFE;
        static constexpr std::size_t InlineMax = 11;
        std::uint8_t length = 0;
        char chars[InlineMax] = {};
    };
    static_assert(sizeof(Text) == 12);
    struct BlockSpan {
        std::uint8_t block;
        std::uint16_t length;
        std::uint64_t start;
    };

    Text* textAt(int col, int row) {
        if (col < 0 || col >= cols_ || row < 0) return nullptr;
        if (row >= storedRows_) storeRowsTo(row);
        return &texts_[static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(col)];
    }
    const Text* textAt(int col, int row) const;
    void storeRowsTo(int row);
    bool setShortLatin1(int col, int row, QStringView text);
    static std::uint32_t sharedIndex(const Text& text);
    static BlockSpan blockSpan(const Text& text);
    void dropUnheldTexts();
    void dropReleasedPictures();

    int cols_;
    int storedRows_ = 0;
    std::vector<Text> texts_;  // row-major, storedRows_ × cols_
    // The texts that do not fit in a cell, each once, and where each is.
    std::vector<QString> shared_;
    QHash<QString, std::uint32_t> sharedIndex_;
    // Texts written of late and their indexes, by where their characters are: a table writes
    // the same few type names over and over, each time a copy of one text.
    struct RecentText {
        QString text;
        std::uint32_t index = 0;
    };
    std::array<RecentText, 64> recentShared_;  // by a hash of the characters' address
    struct Block {
        std::shared_ptr<const void> owner;
        std::string_view bytes;
        Decoder decode = nullptr;
    };
    std::vector<Block> blocks_;
    // Per column, by row, 0 for no picture or 1 + an index into pictureRefs_; a picture set on
    // many cells takes one entry.
    std::vector<std::vector<std::uint32_t>> pictures_;
    std::vector<std::weak_ptr<const QPixmap>> pictureRefs_;
    std::unordered_map<const QPixmap*, std::uint32_t> pictureIndex_;  // the entry made last per address
};
