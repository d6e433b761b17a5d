#pragma once

#include <QTableView>

// The string grid of the details table (to be written).
class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
};
