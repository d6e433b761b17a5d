/*
 * Answers the view's questions about shape, text and selectability from the grid at the moment of
 * asking and keeps no copy of its own.
 */
#include "ui/controls/GridModel.h"

#include "ui/controls/StringGrid.h"

GridModel::GridModel(TStringGrid* grid) : QAbstractTableModel(grid), grid_(grid) {}

int GridModel::rowCount(const QModelIndex& parent) const {
    // A cell has no children, so a valid parent gets 0; the table's rows belong to the invalid
    // root index.
    return parent.isValid() ? 0 : grid_->rowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_->colCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return grid_->cell(index.column(), index.row());
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Either test suffices: with one fixed column and one fixed row, column 0 of row 5 cannot be
    // selected.
    const bool fixed = index.column() < grid_->fixedCols() || index.row() < grid_->fixedRows();
    return fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void GridModel::changed(int col, int row) {
    const QModelIndex at = index(row, col);
    emit dataChanged(at, at);
}
