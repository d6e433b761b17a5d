#include "ui/controls/StringGrid.h"

#include "ui/controls/GridModel.h"
#include "ui/controls/ViewRoom.h"

#include <algorithm>
#include <cstdlib>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int DefaultRowHeight = 24;
constexpr int DefaultColWidth = 64;
constexpr int InitialCount = 5;
constexpr int TextInset = 2;     // the text starts this far right of and below the cell's corner
constexpr int SizingMargin = 2;  // how near a column's right edge a press starts sizing it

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

}  // namespace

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

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), cells_(InitialCount), rowCount_(InitialCount) {
    // The headers are hidden before the model comes: a visible one would be measured in its
    // bold face, loaded for nothing at start-up.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    model_ = new GridModel(this);
    setModel(model_);
    setItemDelegate(new CellPainter(this));

    horizontalHeader()->setMinimumSectionSize(0);
    horizontalHeader()->setDefaultSectionSize(DefaultColWidth);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    shapeRowHeader(verticalHeader());
    for (int c = 0; c < InitialCount; ++c) setColumnWidth(c, DefaultColWidth);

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
    const int old = colCount();
    if (count == old) return;
    if (count > old) {
        model_->insertColsTo(old, count - 1);
        cells_.setCols(count);
        model_->insertedCols();
        for (int c = old; c < count; ++c) setColumnWidth(c, DefaultColWidth);
    } else {
        model_->removeColsFrom(count, old - 1);
        cells_.setCols(count);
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
    cells_.keepRows(count);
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

void TStringGrid::shown(int col, int row) {
    model_->changed(col, row);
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
    for (int c = 0; c < colCount(); ++c) {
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
