// The grid is never shown, yet it holds a row for each file of the folder, and folders run to
// 100,000 files and more: so a cell is 12 bytes, the short Latin-1 texts of a row (number,
// size, date, time) stay in their cells, a file's name is a reference into the folder's
// reading, and any other text is held once however many cells show it (a type name): a row of
// the details table takes its seven cells and a picture index, 88 bytes, beside its name.
#include "ui/controls/StringGrid.h"

#include "ui/controls/ViewRoom.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <utility>

namespace {

constexpr int DefaultRowHeight = 24;
constexpr int DefaultColWidth = 64;
constexpr int InitialCount = 5;
constexpr int TextInset = 2;     // the text starts this far right of and below the cell's corner
constexpr int SizingMargin = 2;  // how near a column's right edge a press starts sizing it

constexpr std::uint32_t Unheld = UINT32_MAX;

// A header of the rows as the table keeps it: hidden, every row of the same fixed height, not
// clickable. The table's first is the view's own, shaped so; later ones are made fresh.
void shapeRowHeader(QHeaderView* header) {
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->hide();
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(DefaultRowHeight);
    header->setSectionResizeMode(QHeaderView::Fixed);
}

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

bool fitsLatin1(QStringView text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}

}  // namespace

// The view's window on the cells: counts and texts, read-only.
class TStringGrid::Model : public QAbstractTableModel {
public:
    explicit Model(TStringGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_->rowCount_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : grid_->colCount_; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        return grid_->cell(index.column(), index.row());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid()) return Qt::NoItemFlags;
        const bool fixed = index.column() < grid_->fixedCols() || index.row() < grid_->fixedRows();
        return fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    void insertRowsTo(int from, int to) { beginInsertRows({}, from, to); }
    void insertedRows() { endInsertRows(); }
    void removeRowsFrom(int from, int to) { beginRemoveRows({}, from, to); }
    void removedRows() { endRemoveRows(); }
    void insertColsTo(int from, int to) { beginInsertColumns({}, from, to); }
    void insertedCols() { endInsertColumns(); }
    void removeColsFrom(int from, int to) { beginRemoveColumns({}, from, to); }
    void removedCols() { endRemoveColumns(); }
    void changed(int col, int row) {
        const QModelIndex at = index(row, col);
        emit dataChanged(at, at);
    }

private:
    TStringGrid* grid_;
};

// Every cell is drawn by the grid itself.
class TStringGrid::CellPainter : public QStyledItemDelegate {
public:
    explicit CellPainter(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        grid_->paintCell(painter, option.rect, index.column(), index.row(),
                         option.state.testFlag(QStyle::State_Selected));
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }

private:
    TStringGrid* grid_;
};

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent) {
    colCount_ = InitialCount;
    rowCount_ = InitialCount;
    pictures_.resize(static_cast<std::size_t>(colCount_));
    // The headers are hidden before the model comes: a visible one would be measured in its
    // bold face, loaded for nothing at start-up.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    model_ = new Model(this);
    setModel(model_);
    setItemDelegate(new CellPainter(this));

    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    shapeRowHeader(verticalHeader());
    for (int c = 0; c < colCount_; ++c) setColumnWidth(c, DefaultColWidth);

    setShowGrid(false);  // lines are drawn around the fixed cells only
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setMouseTracking(true);
    hide();
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::setColCount(int count) {
    count = std::max(count, 0);
    if (count == colCount_) return;
    const int old = colCount_;
    if (storedRows_ > 0) {
        std::vector<Text> moved(static_cast<std::size_t>(storedRows_) * static_cast<std::size_t>(count));
        for (int r = 0; r < storedRows_; ++r) {
            for (int c = 0; c < old; ++c) {
                const Text& from = texts_[static_cast<std::size_t>(r) * old + c];
                if (c < count) moved[static_cast<std::size_t>(r) * count + c] = from;
            }
        }
        texts_ = std::move(moved);
        dropUnheldTexts();
    }
    if (count > old) {
        model_->insertColsTo(old, count - 1);
        colCount_ = count;
        pictures_.resize(static_cast<std::size_t>(count));
        model_->insertedCols();
        for (int c = old; c < count; ++c) setColumnWidth(c, DefaultColWidth);
    } else {
        model_->removeColsFrom(count, old - 1);
        colCount_ = count;
        pictures_.resize(static_cast<std::size_t>(count));
        model_->removedCols();
    }
}

// The view's header of the rows: hidden, every row of the same fixed height. A header keeps a
// few bytes per row for the largest table it has held, so a large table's header is replaced
// once the table is a small part of it.
void TStringGrid::setRowHeader() {
    auto* header = new QHeaderView(Qt::Vertical, this);
    setVerticalHeader(header);  // the view lets go of the former one
    shapeRowHeader(header);
}

void TStringGrid::setRowCount(int count) {
    count = std::max(count, 0);
    const bool shrinksALargeTable = leftALongList(rowCount_, count);
    if (count < storedRows_) dropRowsFrom(count);
    for (auto& column : pictures_) {
        if (column.size() > static_cast<std::size_t>(count)) column.resize(static_cast<std::size_t>(count));
        trimCapacity(column);
    }
    dropReleasedPictures();
    dropUnheldTexts();
    trimCapacity(texts_);
    if (count == rowCount_) return;
    const int old = rowCount_;
    if (count > old) {
        model_->insertRowsTo(old, count - 1);
        rowCount_ = count;
        model_->insertedRows();
    } else {
        model_->removeRowsFrom(count, old - 1);
        rowCount_ = count;
        model_->removedRows();
    }
    if (shrinksALargeTable) setRowHeader();
}

void TStringGrid::reserveRows(int count) {
    if (count <= 0) return;
    texts_.reserve(static_cast<std::size_t>(count) * static_cast<std::size_t>(colCount_));
}

QString TStringGrid::cell(int col, int row) const {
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

// A text of up to 15 Latin-1 characters goes inside its cell; false for any other.
bool TStringGrid::setShortLatin1(int col, int row, QStringView text) {
    if (text.size() > static_cast<qsizetype>(Text::InlineMax) || !fitsLatin1(text)) return false;
    char chars[Text::InlineMax];
    for (qsizetype i = 0; i < text.size(); ++i) chars[i] = static_cast<char>(text[i].unicode());
    setCell(col, row, QLatin1String(chars, text.size()));
    return true;
}

void TStringGrid::setCell(int col, int row, const QString& text) {
    if (setShortLatin1(col, row, text)) return;
    Text* cell = textAt(col, row);
    if (cell == nullptr) return;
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
    const std::uint32_t index = recent.index;
    cell->length = Text::Shared;
    std::memcpy(cell->chars, &index, sizeof index);
    if (row < rowCount_ && isVisible()) shown(col, row);
}

// Written for every cell of a table: what is seldom needed is left to calls of its own, which
// the common case does without.
void TStringGrid::setCell(int col, int row, QLatin1String text) {
    if (text.size() > static_cast<qsizetype>(Text::InlineMax)) return setLongLatin1(col, row, text);
    Text* at = textAt(col, row);
    if (at == nullptr) return;
    at->length = static_cast<std::uint8_t>(text.size());
    if (!text.isEmpty()) std::memcpy(at->chars, text.data(), static_cast<std::size_t>(text.size()));
    if (row < rowCount_ && isVisible()) shown(col, row);
}

void TStringGrid::setLongLatin1(int col, int row, QLatin1String text) {
    setCell(col, row, QString(text));
}

void TStringGrid::shown(int col, int row) {
    model_->changed(col, row);
}

void TStringGrid::setBlockCell(int col, int row, const std::shared_ptr<const void>& owner, std::string_view block,
                               std::string_view text, Decoder decode) {
    const auto at0 = reinterpret_cast<std::uintptr_t>(block.data());
    const auto from = reinterpret_cast<std::uintptr_t>(text.data());
    const bool within = from >= at0 && from - at0 + text.size() <= block.size();
    const std::uint64_t start = within ? from - at0 : 0;
    // The block written last is nearly always the one written next.
    std::size_t index = blocks_.size();
    if (!blocks_.empty() && blocks_.back().owner == owner && blocks_.back().bytes.data() == block.data())
        index = blocks_.size() - 1;
    else
        for (std::size_t i = 0; i < blocks_.size(); ++i)
            if (blocks_[i].owner == owner && blocks_[i].bytes.data() == block.data()) index = i;
    if (!within || text.size() > UINT16_MAX || index >= UINT8_MAX) {
        setCell(col, row, decode(text));  // not what blocks are for: kept as any other text
        return;
    }
    Text* at = textAt(col, row);
    if (at == nullptr) return;
    if (index == blocks_.size()) blocks_.push_back({owner, block, decode});
    const BlockSpan span{static_cast<std::uint8_t>(index), static_cast<std::uint16_t>(text.size()), start};
    at->length = Text::InBlock;
    std::memcpy(at->chars, &span.block, sizeof span.block);
    std::memcpy(at->chars + 1, &span.length, sizeof span.length);
    std::memcpy(at->chars + 3, &span.start, sizeof span.start);
    if (row < rowCount_ && isVisible()) shown(col, row);
}

TStringGrid::Picture TStringGrid::picture(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0) return {};
    const auto& column = pictures_[static_cast<std::size_t>(col)];
    if (static_cast<std::size_t>(row) >= column.size()) return {};
    const std::uint32_t index = column[static_cast<std::size_t>(row)];
    return index == 0 ? Picture() : pictureRefs_[index - 1].lock();
}

void TStringGrid::setPicture(int col, int row, const Picture& picture) {
    if (col < 0 || col >= colCount_ || row < 0) return;
    auto& column = pictures_[static_cast<std::size_t>(col)];
    if (static_cast<std::size_t>(row) >= column.size()) {
        if (!picture) return;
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
    if (row < rowCount_ && isVisible()) shown(col, row);
}

// The row count is set once a table is written: drop the slack that growing row by row left.
template <typename T>
void TStringGrid::trimCapacity(std::vector<T>& cells) {
    if (cells.capacity() > cells.size() + cells.size() / 4 + 64) cells.shrink_to_fit();
}

void TStringGrid::storeRowsTo(int row) {
    texts_.resize(static_cast<std::size_t>(row + 1) * static_cast<std::size_t>(colCount_));
    storedRows_ = row + 1;
}

const TStringGrid::Text* TStringGrid::textAt(int col, int row) const {
    if (col < 0 || col >= colCount_ || row < 0 || row >= storedRows_) return nullptr;
    return &texts_[static_cast<std::size_t>(row) * colCount_ + col];
}

std::uint32_t TStringGrid::sharedIndex(const Text& text) {
    std::uint32_t index = 0;
    std::memcpy(&index, text.chars, sizeof index);
    return index;
}

TStringGrid::BlockSpan TStringGrid::blockSpan(const Text& text) {
    BlockSpan span{};
    std::memcpy(&span.block, text.chars, sizeof span.block);
    std::memcpy(&span.length, text.chars + 1, sizeof span.length);
    std::memcpy(&span.start, text.chars + 3, sizeof span.start);
    return span;
}

void TStringGrid::dropRowsFrom(int row) {
    texts_.resize(static_cast<std::size_t>(row) * static_cast<std::size_t>(colCount_));
    storedRows_ = row;
}

// The shared texts and the blocks that no cell holds any more, let go; the others keep their
// order. One walk over the cells finds what they hold and, where anything went, one renumbers.
void TStringGrid::dropUnheldTexts() {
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
void TStringGrid::dropReleasedPictures() {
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

void TStringGrid::paintCell(QPainter* painter, const QRect& rect, int col, int row, bool selected) {
    const bool fixed = col < fixedCols() || row < fixedRows();
    const QPalette& colours = palette();
    painter->save();
    if (fixed) {
        painter->fillRect(rect, colours.color(QPalette::Button));
        painter->setPen(colours.color(QPalette::Light));
        painter->drawLine(rect.topLeft(), rect.topRight());
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        painter->setPen(colours.color(QPalette::Dark));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        painter->setPen(colours.color(QPalette::ButtonText));
    } else if (selected) {
        painter->fillRect(rect, colours.color(QPalette::Highlight));
        painter->setPen(colours.color(QPalette::HighlightedText));
    } else {
        painter->fillRect(rect, colours.color(QPalette::Base));
        painter->setPen(colours.color(QPalette::Text));
    }
    painter->setFont(font());
    // Without Qt::TextDontClip the text is clipped to the rectangle, which ends with the cell.
    painter->drawText(rect.adjusted(TextInset, TextInset, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      cell(col, row));
    painter->restore();

    canvas_ = painter;
    painter->save();
    emit drawCell(col, row, rect);
    painter->restore();
    canvas_ = nullptr;
}

int TStringGrid::sizingColumnAt(const QPoint& pos) const {
    if (rowCount_ < 1) return -1;
    const int top = rowViewportPosition(0);
    if (top < 0 || pos.y() < top || pos.y() >= top + rowHeight(0)) return -1;
    for (int c = 0; c < colCount_; ++c) {
        const int left = columnViewportPosition(c);
        if (left < 0 && c > 0) continue;
        const int edge = left + columnWidth(c);
        if (std::abs(pos.x() - edge) <= SizingMargin) return c;
    }
    return -1;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        sizingCol_ = sizingColumnAt(event->position().toPoint());
        if (sizingCol_ >= 0) {
            event->accept();
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (sizingCol_ >= 0) {
        setColumnWidth(sizingCol_, std::max(0, pos.x() - columnViewportPosition(sizingCol_)));
        event->accept();
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        if (sizingColumnAt(pos) >= 0)
            viewport()->setCursor(Qt::SplitHCursor);
        else
            viewport()->unsetCursor();
    }
    QTableView::mouseMoveEvent(event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (sizingCol_ >= 0 && event->button() == Qt::LeftButton) {
        sizingCol_ = -1;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}
