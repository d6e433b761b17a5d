/*
 * Shows the way down to one folder and its subfolders as a flat list of indented lines, and moves
 * the process's current directory when a line is opened. A key press or double click goes through
 * openLine and lineTarget to openFolder, which enters the folder, reads it once, passes that
 * reading to the file list, rebuilds the lines and then emits the signals. folderPath_, pathEnds_,
 * currentLine_ and the model's lines describe the same folder and change together in rebuildLines,
 * which needs folderPath_ set beforehand.
 */
#include "ui/controls/DirectoryListBox.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "core/AppError.h"
#include "core/NameRules.h"
#include "names/NameCodec.h"
#include "os/CurrentDir.h"
#include "os/FolderSearch.h"
#include "os/Memory.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/MessageDlg.h"
#include "ui/controls/NameOrder.h"
#include "ui/controls/Pictures.h"

namespace {

constexpr int RowHeight = 18;
constexpr int IndentStep = 10;  // pixels per level below the root
constexpr int LevelRole = Qt::UserRole + 1;

// The name keeps the bytes that paths are built from; the text is only for showing and is never
// turned back into a name.
struct DirLine {
    std::string name;  // bytes; "/" for the root
    QString text;
    TDirectoryListBox::Picture picture;
    int level;
};

// Rows of the list's fixed height, each line indented by its level.
class DirRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only the left edge moves, so a line at level 2 starts 20 pixels in and still ends at the
    // right edge.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        indented.rect.setLeft(option.rect.left() + IndentStep * index.data(LevelRole).toInt());
        QStyledItemDelegate::paint(painter, indented, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return {size.width() + IndentStep * index.data(LevelRole).toInt(), RowHeight};
    }
};

}  // namespace

// The lines of the folder list.
class DirectoryModel : public QAbstractListModel {
public:
    explicit DirectoryModel(QObject* parent)
        : QAbstractListModel(parent),
          open_(pictureIcon(QStringLiteral(":/folders/open.xpm"))),
          current_(pictureIcon(QStringLiteral(":/folders/current.xpm"))),
          closed_(pictureIcon(QStringLiteral(":/folders/closed.xpm"))) {}

    // A valid parent means a line, and lines have no children in a flat list.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(lines_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        const DirLine& line = lines_[static_cast<size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole: return line.text;
        case Qt::DecorationRole: return iconOf(line.picture);
        case LevelRole: return line.level;
        default: return {};
        }
    }

    // The reset makes views drop their current index, so rebuildLines selects a line again
    // afterwards.
    void replace(std::vector<DirLine> lines) {
        beginResetModel();
        lines_ = std::move(lines);
        endResetModel();
    }

    // A line out of range, negative ones included, throws std::out_of_range, and so do lineText,
    // linePicture and lineLevel.
    const DirLine& line(int i) const { return lines_.at(static_cast<size_t>(i)); }

private:
    const QIcon& iconOf(TDirectoryListBox::Picture picture) const {
        switch (picture) {
        case TDirectoryListBox::Picture::Open: return open_;
        case TDirectoryListBox::Picture::Current: return current_;
        case TDirectoryListBox::Picture::Closed: break;
        }
        return closed_;
    }

    std::vector<DirLine> lines_;
    QIcon open_, current_, closed_;
};

TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListView(parent), model_(new DirectoryModel(this)) {
    setModel(model_);
    // The view does not take ownership of a delegate; the parent given here is what deletes it.
    setItemDelegate(new DirRowDelegate(this));
    setUniformItemSizes(true);  // a folder of many subfolders would otherwise lay out every line
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
}

TDirectoryListBox::~TDirectoryListBox() = default;

// The file list is not owned and may be null; openFolder then skips it.
void TDirectoryListBox::setFileList(TFileListBox* fileList) {
    fileList_ = fileList;
}

const std::string& TDirectoryListBox::FolderPath() const {
    return folderPath_;
}

std::optional<FolderReading> TDirectoryListBox::openFolder(const std::string& path) {
    if (path == folderPath_) return std::nullopt;  // names are case-sensitive here: bytes decide
    // A refusal leaves the current directory where it was, so there is nothing to put back here.
    if (const core::SysError refused = os::setCurrentDir(path)) throw systemError(refused);
    core::SysError err;
    std::string now = os::currentDir(err);
    // Until the lines are rebuilt nothing is changed but the current directory: put it back
    // on any failure.
    if (now.empty()) {
        os::setCurrentDir(folderPath_);
        throw systemError(err);
    }
    // The lists and the details table of this change list this one reading.
    std::optional<FolderReading> reading;
    try {
        reading = readCurrentFolder(std::move(now));
        // Inside the try, so that a failure of the file list also brings the old directory back
        // while folderPath_ still names it.
        if (fileList_) fileList_->setDirectory(*reading);
    } catch (...) {
        os::setCurrentDir(folderPath_);
        throw;
    }
    // Set before the lines are rebuilt, since rebuildLines splits folderPath_ and not the
    // reading's folder.
    folderPath_ = reading->folder;
    rebuildLines(*reading);
    emit folderShown();
    emit changed(*reading);
    // The change may have left a large folder: what its readings and sorting took goes back.
    os::returnFreeMemory();
    return reading;
}

// Lines out of range are ignored. The line is selected before its folder is entered, so it stays
// selected when openFolder throws; the line of the folder already shown is merely selected.
void TDirectoryListBox::openLine(int line) {
    if (line < 0 || line >= lineCount()) return;
    setCurrentIndex(model_->index(line));
    openFolder(lineTarget(line));
}

std::string TDirectoryListBox::lineTarget(int line) const {
    if (line <= 0) return folderPath_.substr(0, core::splitFolderPath(folderPath_).rootLength);
    if (line <= currentLine_) return folderPath_.substr(0, pathEnds_[static_cast<size_t>(line - 1)]);
    return core::folderPrefix(folderPath_) + model_->line(line).name;
}

// Gives openFolder the path it falls back to on failure, so it belongs before the first change of
// folder.
void TDirectoryListBox::initFrom(const FolderReading& reading) {
    folderPath_ = reading.folder;
    rebuildLines(reading);
}

int TDirectoryListBox::lineCount() const {
    return model_->rowCount();
}

QString TDirectoryListBox::lineText(int line) const {
    return model_->line(line).text;
}

TDirectoryListBox::Picture TDirectoryListBox::linePicture(int line) const {
    return model_->line(line).picture;
}

int TDirectoryListBox::lineLevel(int line) const {
    return model_->line(line).level;
}

void TDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // openLine can throw, so it runs inside reportErrors and not bare in an event handler,
        // where Qt does not support exceptions.
        if (currentIndex().isValid()) reportErrors([this] { openLine(currentIndex().row()); });
        return;
    }
    QListView::keyPressEvent(event);
}

// Other buttons and clicks below the last line keep the list's usual handling.
void TDirectoryListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    reportErrors([&] { openLine(index.row()); });
}

void TDirectoryListBox::rebuildLines(const FolderReading& reading) {
    std::vector<DirLine> lines;
    // The root ("/", "C:\\"), then each folder down to this one.
    core::FolderPathPieces pieces = core::splitFolderPath(folderPath_);
    std::string root = folderPath_.substr(0, pieces.rootLength);
    // The text is made before root is moved into its line, which leaves root unspecified.
    QString rootText = names::shownName(root);
    lines.push_back({std::move(root), std::move(rootText), Picture::Open, 0});
    for (size_t i = 0; i < pieces.ends.size(); ++i) {
        std::string name = folderPath_.substr(pieces.begins[i], pieces.ends[i] - pieces.begins[i]);
        QString text = names::shownName(name);
        lines.push_back({std::move(name), std::move(text), Picture::Open, static_cast<int>(i) + 1});
    }
    std::vector<size_t> ends = std::move(pieces.ends);
    const int current = static_cast<int>(lines.size()) - 1;
    lines.back().picture = Picture::Current;

    // Unreadable: no subfolders. Hidden and system folders are left out.
    std::vector<std::string> subfolders;
    if (!reading.error) {
        // Comparing the three masked bits with the directory bit alone demands that it is set and
        // both others are clear. The names are copied out of the entries.
        for (const os::DirEntry entry : *reading.entries)
            if ((entry.attrs & (os::AttrDirectory | os::AttrHidden | os::AttrSystem)) == os::AttrDirectory)
                subfolders.emplace_back(entry.name);
    }
    // These views point into subfolders, so the order must be complete before the loop below moves
    // the strings away.
    const std::vector<std::string_view> bytes(subfolders.begin(), subfolders.end());
    const std::vector<std::uint32_t> order = nameOrder(bytes);
    lines.reserve(lines.size() + subfolders.size());
    for (std::uint32_t i : order) {
        QString text = names::shownName(subfolders[i]);
        lines.push_back({std::move(subfolders[i]), std::move(text), Picture::Closed, current + 1});
    }

    model_->replace(std::move(lines));
    pathEnds_ = std::move(ends);
    currentLine_ = current;
    // Has to follow the replacement, because an index made before the reset would no longer be
    // valid.
    setCurrentIndex(model_->index(currentLine_));
    scrollTo(currentIndex());
}
