#pragma once

#include <QAbstractTableModel>

class TStringGrid;

// A grid's cells as its view reads them: counts and texts, read-only; the fixed row and column
// cannot be selected. The grid tells it of every change of shape or of a visible cell.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(TStringGrid* grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void insertRowsTo(int from, int to) { beginInsertRows({}, from, to); }
    void insertedRows() { endInsertRows(); }
    void removeRowsFrom(int from, int to) { beginRemoveRows({}, from, to); }
    void removedRows() { endRemoveRows(); }
    void insertColsTo(int from, int to) { beginInsertColumns({}, from, to); }
    void insertedCols() { endInsertColumns(); }
    void removeColsFrom(int from, int to) { beginRemoveColumns({}, from, to); }
    void removedCols() { endRemoveColumns(); }
    void changed(int col, int row);

private:
    TStringGrid* grid_;
};
