#pragma once

#include <memory>
#include <QLatin1String>
#include <QString>
#include <QTableView>
#include <string_view>

#include "ui/controls/GridCells.h"

class QPainter;
class GridModel;

// A grid of text cells with an optional picture per cell (GridCells), drawn by a table view.
// Row 0 and column 0 are fixed (drawn like a header). Cells are addressed column first, then
// row. A column is sized by dragging its right edge in the first row.
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    using Picture = GridCells::Picture;
    using Decoder = GridCells::Decoder;

    // A hidden grid of 5 columns and 5 rows, rows 24 pixels high, columns 64 pixels wide.
    explicit TStringGrid(QWidget* parent = nullptr);
    ~TStringGrid() override;

    int colCount() const { return cells_.cols(); }
    // Sets the number of columns; cells of removed columns are dropped.
    void setColCount(int count);

    int rowCount() const { return rowCount_; }
    // Makes the grid show exactly count rows; cells of rows past count are dropped.
    void setRowCount(int count);

    // Makes room for the cells of rows up to count - 1, to be written next.
    void reserveRows(int count) { cells_.reserveRows(count); }

    int fixedCols() const { return 1; }
    int fixedRows() const { return 1; }

    // For the tests, which check the widths the window sets.
    int colWidth(int col) const { return columnWidth(col); }
    void setColWidth(int col, int width) { setColumnWidth(col, width); }

    // The text of a cell; empty when never written. Any row may be read, also past rowCount().
    QString cell(int col, int row) const { return cells_.text(col, row); }
    // Writes a cell's text. Rows at or past rowCount() may be written: they show once the row
    // count covers them. A column outside the grid or a negative row is ignored.
    void setCell(int col, int row, const QString& text) { shownIfVisible(cells_.setText(col, row, text), col, row); }
    // The same for a Latin-1 text, kept without a heap block when it is short.
    void setCell(int col, int row, QLatin1String text) { shownIfVisible(cells_.setLatin1(col, row, text), col, row); }
    // Shows text, which lies within block, decoded by decode; the grid keeps owner, which keeps
    // block unchanged, while any cell refers to it. Texts of up to 65,535 bytes.
    void setBlockCell(int col, int row, const std::shared_ptr<const void>& owner, std::string_view block,
                      std::string_view text, Decoder decode) {
        shownIfVisible(cells_.setBlockText(col, row, owner, block, text, decode), col, row);
    }

    // The picture of a cell, or null when it has none or its owner has released it.
    Picture picture(int col, int row) const { return cells_.picture(col, row); }
    // Refers the cell to picture (null clears it); the grid never owns it.
    void setPicture(int col, int row, const Picture& picture) {
        shownIfVisible(cells_.setPicture(col, row, picture), col, row);
    }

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
    class CellPainter;

    void shownIfVisible(bool written, int col, int row) {
        if (written && row < rowCount_ && isVisible()) shown(col, row);
    }
    void shown(int col, int row);  // tells the view of a visible cell's change
    void setRowHeader();
    void paintCell(QPainter* painter, const QRect& rect, int col, int row, bool selected);
    int sizingColumnAt(const QPoint& pos) const;

    GridCells cells_;
    int rowCount_;
    GridModel* model_ = nullptr;
    QPainter* canvas_ = nullptr;
    int sizingCol_ = -1;
};
