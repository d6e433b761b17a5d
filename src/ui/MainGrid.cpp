// The details table of the main window: its columns, its rebuild from the current directory,
// the icon bitmaps it shows, and their release when the window closes.
#include "ui/Main.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <future>
#include <QPainter>
#include <QScopeGuard>
#include <string>
#include <thread>
#include <vector>

#include "core/RowFormat.h"
#include "core/Texts.h"
#include "kinds/FileKindSource.h"
#include "names/NameCodec.h"
#include "os/FolderSearch.h"
#include "os/LocalTime.h"
#include "ui/controls/FolderReading.h"
#include "ui/controls/StringGrid.h"

constexpr std::size_t InitialIconSlots = 1001;
std::vector<IconBitmap> IconBitmaps(InitialIconSlots);
int IconCount = 0;

namespace {

constexpr int ColumnCount = 7;
constexpr int ColumnWidths[ColumnCount] = {28, 22, 180, 80, 180, 80, 80};

QLatin1String latin1(const std::string& text) {
    return QLatin1String(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr unsigned Skipped = os::AttrHidden | os::AttrSystem | os::AttrDirectory;

// What the rows of a batch show of their files that needs nothing of the window: the names as
// text, one after another in one block (no heap block of their own to leave behind), the sizes,
// the dates and times of the last change.
struct RowTexts {
    struct Row {
        std::size_t entry;    // in the reading
        std::size_t nameEnd;  // in names
        std::string number;   // of the row in the table
        std::string size;
        core::LocalStamp stamp;
    };
    std::vector<Row> rows;
    std::vector<char16_t> names;

    QString name(std::size_t k) const {
        const std::size_t begin = k == 0 ? 0 : rows[k - 1].nameEnd;
        return QString(reinterpret_cast<const QChar*>(names.data() + begin),
                       static_cast<qsizetype>(rows[k].nameEnd - begin));
    }
};

// A large folder's rows are worked out a batch at a time on threads of their own, while the
// window fills in the rows of the batch before: about half of a row's work is this, and it
// is the slower half, so two batches are worked out at once where the machine has the cores.
constexpr std::size_t BatchEntries = 4096;

std::size_t batchesAhead() {
    return std::thread::hardware_concurrency() >= 3 ? 2 : 1;
}

// The rows that the entries from from to to give.
int rowsOf(const os::FolderEntries& entries, std::size_t from, std::size_t to) {
    int rows = 0;
    for (std::size_t i = from; i < to; ++i)
        if ((entries.attrs(i) & Skipped) == 0) ++rows;
    return rows;
}

// The batch of the entries from from on, whose first row is firstRow, written into the room of
// spare, a batch done with.
RowTexts rowTexts(const os::FolderEntries& entries, std::size_t from, int firstRow, RowTexts spare) {
    RowTexts batch = std::move(spare);
    batch.rows.clear();
    batch.names.clear();
    const std::size_t to = std::min(entries.size(), from + BatchEntries);
    batch.rows.reserve(to - from);
    // A name takes no more UTF-16 units as text than it has bytes: one block, never grown
    // within the batch. It is made with some room over, so that the next batches' names, a
    // few bytes more or less, fit in the same pages.
    std::size_t bytes = 0;
    for (std::size_t i = from; i < to; ++i) bytes += entries.name(i).size();
    if (batch.names.capacity() < bytes) batch.names.reserve(bytes + bytes / 4);
    for (std::size_t i = from; i < to; ++i) {
        const os::DirEntry entry = entries[i];
        if ((entry.attrs & Skipped) != 0) continue;
        names::appendDecodedName(entry.name, batch.names);
        const int row = firstRow + static_cast<int>(batch.rows.size());
        batch.rows.push_back({i, batch.names.size(), core::formatRowNumber(row), core::formatSize(entry.size),
                              core::formatStamp(os::localTime(entry.mtime))});
    }
    return batch;
}

// The same, on a thread of its own where the folder takes more than one batch.
std::future<RowTexts> batchFrom(const os::FolderEntries& entries, std::size_t from, int firstRow, RowTexts spare) {
    const auto policy = entries.size() > BatchEntries ? std::launch::async : std::launch::deferred;
    return std::async(policy, rowTexts, std::cref(entries), from, firstRow, std::move(spare));
}

}  // namespace

QString TMainForm::GetFileTypeName(const QString& fileName) {
    return kinds_->typeName(fileName);
}

void TMainForm::FormCreate() {
    IconCount = 0;
    StringGrid1->setColCount(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c) StringGrid1->setColWidth(c, ColumnWidths[c]);
    connect(StringGrid1, &TStringGrid::drawCell, this, &TMainForm::StringGrid1DrawCell, Qt::UniqueConnection);
}

void TMainForm::SetDataToGrid() {
    // A folder that cannot be read lists what was read before the failure; one that cannot be
    // opened lists nothing.
    SetDataToGrid(readCurrentFolder({}));
}

void TMainForm::SetDataToGrid(const FolderReading& folder) {
    emit gridRebuilding();
    TStringGrid* grid = StringGrid1;
    for (int c = 0; c < ColumnCount; ++c) grid->setCell(c, 0, QString::fromUtf8(texts::GridHeaders[c]));

    // The table's name cells refer to the reading's names, which it keeps.
    // One holder for all of them, made once: a holder made for each cell costs two atomic
    // updates a row, on a line the batch threads read.
    const std::shared_ptr<const void> reading = folder.entries;
    const os::FolderEntries& entries = *folder.entries;

    grid->reserveRows(static_cast<int>(std::min<std::size_t>(entries.size() + 1, INT_MAX)));
    IconBitmaps.reserve(entries.size() + 1);
    int r = 1;
    // The batches in the works, in their order; each waits, when it goes, for its work to end
    // before the reading can go, also when a row throws.
    std::deque<std::future<RowTexts>> ahead;
    // A batch done with lends its room to the next one: fresh pages cost more than the rows'
    // texts, and a large folder takes hundreds of batches.
    RowTexts spare;
    std::size_t nextFrom = 0;
    int nextRow = r;
    const auto startNext = [&] {
        const std::size_t to = std::min(entries.size(), nextFrom + BatchEntries);
        ahead.push_back(batchFrom(entries, nextFrom, nextRow, std::move(spare)));
        spare = {};
        nextRow += rowsOf(entries, nextFrom, to);
        nextFrom = to;
    };
    const std::size_t depth = batchesAhead();
    while (ahead.size() < depth && nextFrom < entries.size()) startNext();
    while (!ahead.empty()) {
        RowTexts batch = ahead.front().get();
        ahead.pop_front();
        if (nextFrom < entries.size()) startNext();
        for (std::size_t k = 0; k < batch.rows.size(); ++k) {
            const RowTexts::Row& row = batch.rows[k];
            const QString name = batch.name(k);
            grid->setCell(0, r, latin1(row.number));
            grid->setCell(1, r, QLatin1String(" "));
            SetIcon(name, 1, r);
            grid->setBlockCell(2, r, reading, entries.nameBlock(), entries.name(row.entry), names::decodeName);
            grid->setCell(3, r, latin1(row.size));
            grid->setCell(4, r, GetFileTypeName(name));
            grid->setCell(5, r, latin1(row.stamp.date));
            grid->setCell(6, r, latin1(row.stamp.time));
            ++r;
        }
        spare = std::move(batch);
    }
    grid->setRowCount(r);
    // The first 1001 slots keep their bitmaps past a shorter table; slots added beyond them
    // for a large folder go when the table no longer reaches them.
    const std::size_t kept = std::max<std::size_t>(static_cast<std::size_t>(r), InitialIconSlots);
    if (IconBitmaps.size() > kept) {
        IconBitmaps.resize(kept);
        if (IconBitmaps.capacity() > 2 * kept) IconBitmaps.shrink_to_fit();
    }
}

void TMainForm::SetIcon(const QString& fileName, int col, int row) {
    // The cell shows whatever the slot holds and the count rises, also when making the bitmap fails.
    // A failed one leaves the slot empty: its former bitmap is released all the same.
    bool made = false;
    const auto finish = qScopeGuard([&] {
        if (row >= 0 && static_cast<std::size_t>(row) < IconBitmaps.size()) {
            IconBitmap& slot = IconBitmaps[static_cast<std::size_t>(row)];
            if (!made) slot.reset();
            StringGrid1->setPicture(col, row, slot);
        }
        ++IconCount;
    });
    if (row < 0) return;
    if (static_cast<std::size_t>(row) >= IconBitmaps.size()) IconBitmaps.resize(static_cast<std::size_t>(row) + 1);
    // Taken before the slot lets go of its former bitmap, which may be this very one.
    IconBitmap bitmap = kinds_->iconBitmap(fileName);
    IconBitmaps[static_cast<std::size_t>(row)] = std::move(bitmap);
    made = true;
}

void TMainForm::StringGrid1DrawCell(int col, int row, const QRect& rect) {
    const QRect inner = rect.adjusted(2, 2, -2, -2);
    const TStringGrid::Picture picture = StringGrid1->picture(col, row);
    QPainter* canvas = StringGrid1->canvas();
    if (picture && canvas != nullptr) canvas->drawPixmap(inner, *picture);
}

void TMainForm::FormClose() {
    for (IconBitmap& slot : IconBitmaps) slot.reset();
}
