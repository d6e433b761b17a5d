// The string grid on its own: counts, cells written past the row count, compact texts, weak
// pictures, drawing order and column sizing.
#include <gtest/gtest.h>

#include <memory>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <string>
#include <string_view>
#include <vector>

#include "HeapInUse.h"
#include "TempDir.h"
#include "ui/controls/StringGrid.h"

namespace {

// The cells area of the grid as drawn; rendering also lays a hidden grid out at its size.
QImage renderedCells(TStringGrid& grid) {
    QImage whole(grid.size(), QImage::Format_RGB32);
    whole.fill(Qt::white);
    grid.render(&whole);
    return whole.copy(grid.viewport()->geometry());
}

// Three columns of 40 pixels and three rows in a grid of 200 by 150 pixels.
void makeThreeByThree(TStringGrid& grid) {
    grid.setColCount(3);
    grid.setRowCount(3);
    for (int c = 0; c < 3; ++c) grid.setColWidth(c, 40);
    grid.resize(200, 150);
}

QString modelText(const TStringGrid& grid, int col, int row) {
    return grid.model()->data(grid.model()->index(row, col)).toString();
}

TEST(StringGrid, StartsHiddenWithFiveByFiveCellsOfDefaultSizes) {
    TStringGrid grid;
    EXPECT_FALSE(grid.isVisible());
    EXPECT_EQ(grid.focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(grid.colCount(), 5);
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.model()->columnCount(), 5);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.rowHeight(0), 24);
    EXPECT_EQ(grid.rowHeight(4), 24);
    EXPECT_EQ(grid.colWidth(0), 64);
    EXPECT_EQ(grid.fixedRows(), 1);
    EXPECT_EQ(grid.fixedCols(), 1);
    EXPECT_EQ(grid.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid.selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid.cell(1, 1), QString());
}

TEST(StringGrid, CellsPastTheRowCountShowOnceTheCountCoversThem) {
    TStringGrid grid;
    grid.setCell(2, 7, QStringLiteral("seven"));
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.cell(2, 7), "seven");

    grid.setRowCount(8);
    EXPECT_EQ(grid.model()->rowCount(), 8);
    EXPECT_EQ(modelText(grid, 2, 7), "seven");
    EXPECT_EQ(grid.rowHeight(7), 24);
}

TEST(StringGrid, ShrinkingDropsTheRowsLeftOut) {
    TStringGrid grid;
    grid.setRowCount(10);
    for (int r = 0; r < 10; ++r) grid.setCell(3, r, QString(40, QChar(u'あ' + r)));
    grid.setRowCount(3);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(grid.cell(3, 2), QString(40, QChar(u'あ' + 2)));
    grid.setRowCount(10);
    EXPECT_EQ(grid.cell(3, 3), QString());
    EXPECT_EQ(grid.cell(3, 9), QString());
}

// A large table that shrinks to a few rows gives back what the view kept for its rows, and the
// rows it keeps are as before: hidden header, fixed height.
TEST(StringGrid, ALargeTableShrunkGivesBackTheViewsRoomForItsRows) {
    TStringGrid grid;
    const std::size_t empty = heapInUse();
    grid.setRowCount(200000);
    const std::size_t large = heapInUse() - empty;
    ASSERT_GT(large, 200000u * 4) << "the view keeps nothing per row: nothing to show here";
    grid.setRowCount(10);
    EXPECT_LT(heapInUse() - empty, large / 10);
    EXPECT_EQ(grid.model()->rowCount(), 10);
    EXPECT_EQ(grid.rowHeight(9), 24);
    EXPECT_FALSE(grid.verticalHeader()->isVisibleTo(&grid));
    grid.setCell(2, 9, QStringLiteral("after"));
    EXPECT_EQ(grid.cell(2, 9), "after");
}

TEST(StringGrid, OutsideCellsAreIgnored) {
    TStringGrid grid;
    const QString longText = QStringLiteral("a text too long to be kept in a cell");
    const std::size_t before = heapInUse();
    grid.setCell(5, 1, longText);
    grid.setCell(-1, 1, longText);
    grid.setCell(1, -1, longText);
    EXPECT_LE(heapInUse(), before + heapCountSlack);
    EXPECT_EQ(grid.cell(5, 1), QString());
    EXPECT_EQ(grid.cell(-1, 1), QString());
}

// Texts of every storage form, each overwriting a cell that held a text of another form.
TEST(StringGrid, TextsComeBackAsWritten) {
    const QString texts[] = {
        QString(),
        QStringLiteral(" "),
        QStringLiteral("  1"),
        QStringLiteral("123456789012345"),   // 15 Latin-1 characters, the most kept in the cell
        QStringLiteral("1234567890123456"),  // one more
        QStringLiteral("caf\u00e9 na\u00efve"),
        QStringLiteral("名前"),
        QStringLiteral("ﾌｧｲﾙの種類"),
        QStringLiteral("trailing   "),
        QStringLiteral("a\u0000b"),
    };
    TStringGrid grid;
    for (const QString& first : texts) {
        for (const QString& second : texts) {
            grid.setCell(1, 2, first);
            EXPECT_EQ(grid.cell(1, 2), first);
            grid.setCell(1, 2, second);
            EXPECT_EQ(grid.cell(1, 2), second) << "after " << first.toStdString();
        }
    }
    grid.setCell(1, 2, QLatin1String());
    EXPECT_EQ(grid.cell(1, 2), QString());
    grid.setCell(2, 2, QLatin1String("2001/02/03"));
    grid.setCell(3, 2, QLatin1String("a Latin-1 text longer than fifteen"));
    EXPECT_EQ(grid.cell(2, 2), "2001/02/03");
    EXPECT_EQ(grid.cell(3, 2), "a Latin-1 text longer than fifteen");
}

TEST(StringGrid, RewritingTheSameCellsHoldsNoMore) {
    TStringGrid grid;
    const std::size_t empty = heapInUse();
    const auto fill = [&grid](int rows) {
        grid.setRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            grid.setCell(0, r, QLatin1String("  1"));
            grid.setCell(2, r, QStringLiteral("a name long enough to be kept apart %1").arg(r));
            grid.setCell(4, r, QStringLiteral("ﾃｷｽﾄ"));
        }
    };
    fill(1000);
    const std::size_t held = heapInUse() - empty;
    fill(1000);
    fill(1000);
    EXPECT_LE(heapInUse() - empty, held + heapCountSlack);
    EXPECT_EQ(grid.cell(2, 1000), "a name long enough to be kept apart 1000");

    // A small table after a large one gives most of the memory back.
    fill(10);
    grid.setRowCount(11);
    EXPECT_LT(heapInUse() - empty, held / 4);
    EXPECT_EQ(grid.cell(2, 10), "a name long enough to be kept apart 10");
    EXPECT_EQ(grid.cell(4, 10), "ﾃｷｽﾄ");
}

// Texts kept in a block elsewhere (file names in a folder's reading) as the details table
// writes them, rows first, then the row count: a cell refers to its text without a copy, the
// grid keeps the block while a cell refers to it, and a rebuild lets the former block go.
TEST(StringGrid, BlockTextsAreReferredToAndTheBlockKeptWhileACellShowsIt) {
    TStringGrid grid;
    const auto name = [](int r, int round) {
        return "写真 " + std::to_string(r * 10 + round) + " 旅行の記録、十五文字を超える長い名前.jpg";
    };
    const auto decode = [](std::string_view bytes) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    // A block as a folder's reading holds it: the names end to end, each at its offset.
    struct Names {
        std::string block;
        std::vector<std::size_t> starts;
    };
    const auto makeNames = [&](int rows, int round) {
        auto names = std::make_shared<Names>();
        for (int r = 1; r <= rows; ++r) {
            names->starts.push_back(names->block.size());
            names->block += name(r, round);
        }
        return names;
    };
    const auto rebuild = [&](const std::shared_ptr<Names>& names, int rows, int round) {
        for (int r = 1; r <= rows; ++r) {
            const std::string_view text =
                std::string_view(names->block).substr(names->starts[r - 1], name(r, round).size());
            grid.setBlockCell(2, r, names, names->block, text, decode);
        }
        grid.setRowCount(rows + 1);
    };

    std::weak_ptr<Names> former;
    {
        auto names = makeNames(1000, 0);
        former = names;
        const std::size_t before = heapInUse();
        rebuild(names, 1000, 0);
        // The 12-byte cells of five columns, some room to grow, and nothing per name (a copy
        // would take 90 bytes and more).
        EXPECT_LE(heapInUse() - before, 1000u * (5 * 12 + 16));
        EXPECT_EQ(grid.cell(2, 1), QString::fromStdString(name(1, 0)));
        EXPECT_EQ(grid.cell(2, 1000), QString::fromStdString(name(1000, 0)));
    }
    EXPECT_FALSE(former.expired()) << "the grid let go of a block its cells refer to";

    auto next = makeNames(10, 1);
    rebuild(next, 10, 1);
    EXPECT_TRUE(former.expired()) << "a rebuild kept the former block";
    EXPECT_EQ(grid.cell(2, 10), QString::fromStdString(name(10, 1)));

    // A text that does not lie in the block is kept as any other text.
    const std::string elsewhere = "ファイル.txt";
    grid.setBlockCell(2, 3, next, next->block, elsewhere, decode);
    grid.setRowCount(11);
    EXPECT_EQ(grid.cell(2, 3), QString::fromUtf8("ファイル.txt"));
    EXPECT_EQ(grid.cell(2, 4), QString::fromStdString(name(4, 1)));

    // Once no cell refers to it, the block goes at the next setting of the row count.
    std::weak_ptr<Names> last = next;
    next.reset();
    for (int r = 1; r <= 10; ++r) grid.setCell(2, r, QLatin1String("a.txt"));
    EXPECT_FALSE(last.expired());
    grid.setRowCount(11);
    EXPECT_TRUE(last.expired());
}

// What a table row of the details kind costs, its texts included, at 10,000 rows: its cells
// and a picture index, the name staying in the block it was read into.
TEST(StringGrid, ADetailsRowTakesFewBytes) {
    TStringGrid grid;
    grid.setColCount(7);
    const QString typeName = QStringLiteral("プレーンテキスト文書");
    auto picture = std::make_shared<const QPixmap>(32, 32);
    const int rows = 10000;
    auto names = std::make_shared<std::string>();
    std::vector<std::size_t> starts;
    for (int r = 1; r <= rows; ++r) {
        starts.push_back(names->size());
        *names += "報告書 " + std::to_string(r) + ".txt";
    }
    starts.push_back(names->size());
    const auto decode = [](std::string_view bytes) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    const std::size_t before = heapInUse();
    for (int r = 1; r <= rows; ++r) {
        grid.setCell(0, r, QLatin1String("123"));
        grid.setCell(1, r, QLatin1String(" "));
        grid.setPicture(1, r, picture);
        const std::string_view name = std::string_view(*names).substr(starts[r - 1], starts[r] - starts[r - 1]);
        grid.setBlockCell(2, r, names, *names, name, decode);
        grid.setCell(3, r, QLatin1String("  123456"));
        grid.setCell(4, r, typeName);
        grid.setCell(5, r, QLatin1String("2001/02/03"));
        grid.setCell(6, r, QLatin1String("04:05:06"));
    }
    grid.setRowCount(rows + 1);
    const double perRow = double(heapInUse() - before) / rows;
    RecordProperty("bytes_per_row", QString::number(perRow, 'f', 1).toStdString());
    EXPECT_LE(perRow, 7 * 12 + 4 + 16.0);  // and some room to grow
    EXPECT_EQ(grid.cell(2, rows), QString::fromUtf8("報告書 10000.txt"));
    EXPECT_EQ(grid.cell(5, rows), "2001/02/03");
    EXPECT_EQ(grid.cell(3, 1), "  123456");
}

// A text or a picture that many cells are given (a type name, an icon) is held once: a row
// costs its cells, a picture index and the view's own row, not a copy per cell.
TEST(StringGrid, ATextAndAPictureOfManyCellsAreHeldOnce) {
    const int rows = 10000;
    std::size_t viewBytes = 0;  // what the view keeps for the rows when no cell is written
    {
        TStringGrid bare;
        bare.setColCount(7);
        const std::size_t start = heapInUse();
        bare.setRowCount(rows + 1);
        viewBytes = heapInUse() - start;
    }
    TStringGrid grid;
    grid.setColCount(7);
    const QString typeName = QStringLiteral("プレーンテキスト文書");
    const QString other = QStringLiteral("PNG 画像");
    auto picture = std::make_shared<const QPixmap>(8, 8);
    const std::size_t before = heapInUse();
    for (int r = 1; r <= rows; ++r) {
        grid.setCell(4, r, r % 2 ? typeName : other);
        grid.setPicture(1, r, picture);
    }
    grid.setRowCount(rows + 1);
    const double perRow = double(heapInUse() - before) / rows;
    EXPECT_LE(perRow, 7 * 12 + 4 + 8.0 + double(viewBytes) / rows);
    EXPECT_EQ(grid.cell(4, 1), typeName);
    EXPECT_EQ(grid.cell(4, rows), other);

    // A cell given another text lets go of the shared one and the others keep it.
    grid.setCell(4, 3, QStringLiteral("別の種類"));
    grid.setCell(4, 5, QStringLiteral("short"));
    EXPECT_EQ(grid.cell(4, 1), typeName);
    EXPECT_EQ(grid.cell(4, 3), QStringLiteral("別の種類"));
    EXPECT_EQ(grid.cell(4, 5), QStringLiteral("short"));
    EXPECT_EQ(grid.cell(4, 7), typeName);
    EXPECT_EQ(grid.picture(1, rows), picture);
    grid.setRowCount(2);
    EXPECT_EQ(grid.cell(4, 1), typeName);
}

// The text written last is found again without a look-up, also after the texts no cell held
// any more were let go and the rest renumbered.
TEST(StringGrid, ATextWrittenAgainAfterOthersWentIsItself) {
    TStringGrid grid;
    const QString gone = QStringLiteral("消える種類");
    const QString kept = QStringLiteral("残る種類");
    grid.setCell(4, 2, gone);
    grid.setCell(4, 1, kept);
    grid.setRowCount(2);  // no cell holds gone any more
    grid.setRowCount(3);
    grid.setCell(4, 2, kept);
    grid.setCell(4, 3, kept);
    EXPECT_EQ(grid.cell(4, 1), kept);
    EXPECT_EQ(grid.cell(4, 2), kept);
    EXPECT_EQ(grid.cell(4, 3), kept);
}

TEST(StringGrid, PicturesAreReferredToNotKept) {
    TStringGrid grid;
    auto picture = std::make_shared<const QPixmap>(8, 8);
    grid.setPicture(1, 3, picture);
    grid.setPicture(1, 9, picture);  // past the row count, like a text
    EXPECT_EQ(grid.picture(1, 3), picture);
    EXPECT_EQ(grid.picture(1, 9), picture);
    EXPECT_EQ(grid.picture(2, 3), nullptr);
    EXPECT_EQ(grid.picture(1, 2), nullptr);
    EXPECT_EQ(picture.use_count(), 1);

    picture.reset();
    EXPECT_EQ(grid.picture(1, 3), nullptr);

    // A new picture, perhaps where the released one was, is not shown by the cells of the old.
    auto other = std::make_shared<const QPixmap>(8, 8);
    grid.setPicture(1, 4, other);
    EXPECT_EQ(grid.picture(1, 3), nullptr);
    EXPECT_EQ(grid.picture(1, 9), nullptr);
    EXPECT_EQ(grid.picture(1, 4), other);
    grid.setPicture(1, 3, other);
    grid.setPicture(1, 3, nullptr);
    EXPECT_EQ(grid.picture(1, 3), nullptr);
    EXPECT_EQ(grid.picture(1, 4), other);
}

TEST(StringGrid, ColumnCountKeepsTheCellsOfKeptColumns) {
    TStringGrid grid;
    grid.setCell(1, 1, QStringLiteral("one"));
    grid.setCell(4, 1, QStringLiteral("a text long enough for the pool"));
    grid.setColCount(7);
    EXPECT_EQ(grid.model()->columnCount(), 7);
    EXPECT_EQ(grid.cell(1, 1), "one");
    EXPECT_EQ(grid.cell(4, 1), "a text long enough for the pool");
    grid.setCell(6, 1, QStringLiteral("six"));
    EXPECT_EQ(grid.cell(6, 1), "six");
    grid.setColCount(3);
    EXPECT_EQ(grid.cell(1, 1), "one");
    EXPECT_EQ(grid.cell(4, 1), QString());
    grid.setColCount(7);
    EXPECT_EQ(grid.cell(4, 1), QString());
    EXPECT_EQ(grid.colWidth(6), 64);
}

struct DrawnCell {
    int col;
    int row;
    QRect rect;
    bool hadCanvas;
};

// The handler runs after the grid drew the cell, on the grid's painter, for every cell shown.
TEST(StringGrid, DrawCellComesAfterTheGridsOwnDrawing) {
    TStringGrid grid;
    makeThreeByThree(grid);
    grid.setCell(1, 1, QStringLiteral("text"));

    std::vector<DrawnCell> drawn;
    QObject::connect(&grid, &TStringGrid::drawCell, [&](int col, int row, const QRect& rect) {
        drawn.push_back({col, row, rect, grid.canvas() != nullptr});
        if (col == 1 && row == 1) grid.canvas()->fillRect(rect, Qt::red);
    });
    const QImage image = renderedCells(grid);

    EXPECT_EQ(grid.canvas(), nullptr);
    ASSERT_EQ(drawn.size(), 9u);
    for (const DrawnCell& cell : drawn) {
        EXPECT_TRUE(cell.hadCanvas);
        EXPECT_EQ(cell.rect, QRect(40 * cell.col, 24 * cell.row, 40, 24));
    }
    EXPECT_EQ(image.pixelColor(60, 36), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(41, 25), QColor(Qt::red));  // over the text's corner too
    EXPECT_NE(image.pixelColor(20, 36), QColor(Qt::red));
}

TEST(StringGrid, TextStartsTwoPixelsInAndIsClippedToItsCell) {
    if (thisSystem() == System::Windows)
        GTEST_SKIP() << "Linux only (fonts): the offscreen platform under Wine draws no text";
    TStringGrid grid;
    makeThreeByThree(grid);
    grid.setCell(1, 1, QString(30, QChar(0x2588)));  // full blocks, far wider than the cell
    const QImage image = renderedCells(grid);

    const QColor base = grid.palette().color(QPalette::Base);
    const QColor ink = grid.palette().color(QPalette::Text);
    EXPECT_EQ(image.pixelColor(41, 30), base);  // left of the text
    EXPECT_EQ(image.pixelColor(50, 25), base);  // above it
    EXPECT_EQ(image.pixelColor(50, 36), ink);
    EXPECT_EQ(image.pixelColor(79, 36), ink);   // the text runs to the cell's last column
    EXPECT_EQ(image.pixelColor(81, 36), base);  // and no further
}

TEST(StringGrid, DraggingAColumnEdgeInTheFixedRowSizesIt) {
    TStringGrid grid;
    grid.resize(400, 200);
    grid.setColWidth(1, 50);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int edge = grid.columnViewportPosition(1) + 50;
    QWidget* area = grid.viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(edge, 10));
    QTest::mouseMove(area, QPoint(edge + 30, 10));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(edge + 30, 10));
    EXPECT_EQ(grid.colWidth(1), 80);

    // A drag away from the fixed row sizes nothing.
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(grid.columnViewportPosition(1) + 80, 40));
    QTest::mouseMove(area, QPoint(grid.columnViewportPosition(1) + 110, 40));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(grid.columnViewportPosition(1) + 110, 40));
    EXPECT_EQ(grid.colWidth(1), 80);
    grid.close();
}

}  // namespace
