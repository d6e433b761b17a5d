#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <QHash>
#include <QLatin1String>
#include <QString>
#include <QTableView>
#include <string_view>
#include <unordered_map>
#include <vector>

class QPainter;
class QPixmap;

// A grid of text cells with an optional picture per cell, drawn by a table view over a small
// model of our own. Row 0 and column 0 are fixed (drawn like a header). Cells are addressed
// column first, then row. Texts are kept compactly: short Latin-1 texts inside the cell, any
// other text once however many cells hold it (a type name), or, for a text that lies in a
// block of bytes someone else keeps (a file's name in a folder's reading), as a reference into
// that block, decoded when read: no copy, no look-up and no heap block of its own. A cell only refers to its picture: it keeps a weak reference, so whoever made the picture decides how
// long it lives, and a released picture is no longer drawn.
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    using Picture = std::shared_ptr<const QPixmap>;

    // A hidden grid of 5 columns and 5 rows, rows 24 pixels high, columns 64 pixels wide.
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    int colCount() const { return colCount_; }
    // Sets the number of columns; cells of removed columns are dropped.
    void setColCount(int count);

    int rowCount() const { return rowCount_; }
    // Makes the grid show exactly count rows; cells of rows past count are dropped.
    void setRowCount(int count);

    // Makes room for the cells of rows up to count - 1, to be written next.
    void reserveRows(int count);

    int fixedCols() const { return 1; }
    int fixedRows() const { return 1; }

    int colWidth(int col) const { return columnWidth(col); }
    void setColWidth(int col, int width) { setColumnWidth(col, width); }

    // The text of a cell; empty when never written. Any row may be read, also past rowCount().
    QString cell(int col, int row) const;
    // Writes a cell's text. Rows at or past rowCount() may be written: they show once the row
    // count covers them. A column outside the grid or a negative row is ignored.
    void setCell(int col, int row, const QString& text);
    // The same for a Latin-1 text, kept without a heap block when it is short.
    void setCell(int col, int row, QLatin1String text);
    // Turns a text kept elsewhere into what a cell shows.
    using Decoder = QString (*)(std::string_view bytes);
    // Shows text, which lies within block, decoded by decode; the grid keeps owner, which keeps
    // block unchanged, while any cell refers to it. Texts of up to 65,535 bytes.
    void setBlockCell(int col, int row, const std::shared_ptr<const void>& owner, std::string_view block,
                      std::string_view text, Decoder decode);

    // The picture of a cell, or null when it has none or its owner has released it.
    Picture picture(int col, int row) const;
    // Refers the cell to picture (null clears it); the grid never owns it.
    void setPicture(int col, int row, const Picture& picture);

    // The painter of the cell being drawn, valid only while drawCell is raised; else null.
    QPainter* canvas() const { return canvas_; }

signals:
    // Raised for each cell drawn, after the grid drew its background and its text; rect is the
    // cell's rectangle in the grid. Draw on canvas().
    void drawCell(int col, int row, const QRect& rect);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Model;
    class CellPainter;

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

    void setRowHeader();
    bool setShortLatin1(int col, int row, QStringView text);
    // Written for every cell of a table: kept short enough to be inlined.
    Text* textAt(int col, int row) {
        if (col < 0 || col >= colCount_ || row < 0) return nullptr;
        if (row >= storedRows_) storeRowsTo(row);
        return &texts_[static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_)
                       + static_cast<std::size_t>(col)];
    }
    void storeRowsTo(int row);
    void setLongLatin1(int col, int row, QLatin1String text);
    void shown(int col, int row);  // tells the view of a visible cell's change
    const Text* textAt(int col, int row) const;
    static std::uint32_t sharedIndex(const Text& text);
    struct BlockSpan {
        std::uint8_t block;
        std::uint16_t length;
        std::uint64_t start;
    };
    static BlockSpan blockSpan(const Text& text);
    void dropRowsFrom(int row);
    void dropUnheldTexts();
    void dropReleasedPictures();
    template <typename T>
    static void trimCapacity(std::vector<T>& cells);
    void paintCell(QPainter* painter, const QRect& rect, int col, int row, bool selected);
    int sizingColumnAt(const QPoint& pos) const;

    int colCount_ = 5;
    int rowCount_ = 5;
    int storedRows_ = 0;
    std::vector<Text> texts_;  // row-major, storedRows_ × colCount_
    // The texts that do not fit in a cell, each once, and where each is. A text no cell holds
    // any more is dropped when the row or column count is next set.
    std::vector<QString> shared_;
    QHash<QString, std::uint32_t> sharedIndex_;
    // Texts written of late and their indexes, by where their characters are: a table writes
    // the same few type names over and over, each time a copy of one text.
    struct RecentText {
        QString text;
        std::uint32_t index = 0;
    };
    std::array<RecentText, 64> recentShared_;  // by a hash of the characters' address
    // The blocks cells refer to; one no cell refers to any more is let go when the row or
    // column count is next set.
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
    Model* model_ = nullptr;
    QPainter* canvas_ = nullptr;
    int sizingCol_ = -1;
};
