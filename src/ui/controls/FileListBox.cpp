#include "ui/controls/FileListBox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "core/AppError.h"
#include "names/NameCodec.h"
#include "os/CurrentDir.h"
#include "os/FolderSearch.h"
#include "ui/controls/NameMask.h"
#include "ui/controls/NameOrder.h"
#include "ui/controls/ViewRoom.h"

namespace {

constexpr int RowHeight = 18;
// A former reading of up to this many bytes is kept for the next one: rereading a folder then
// writes into blocks already at hand, not into fresh pages.
constexpr std::size_t SpareUpTo = 2 << 20;
constexpr std::size_t SpareSlack = 64 << 10;  // beyond one and a half times the reading shown

// Rows of the list's fixed height.
class FileRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(RowHeight);
        return size;
    }
};

}  // namespace

// The entries of the file list, shown by their decoded names alone: indexes into the folder's
// reading, which the list keeps, so that an entry costs four bytes beside its name there.
class FileListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole) return names::shownName(name(static_cast<size_t>(index.row())));
        return {};
    }

    // Puts new entries in place of the old, in one reset of the views; gives back the reading
    // the old ones were in.
    std::shared_ptr<const os::FolderEntries> replace(std::shared_ptr<const os::FolderEntries> found,
                                                     std::vector<std::uint32_t> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        std::swap(found_, found);
        if (rows_.empty()) found_ = nullptr;
        endResetModel();
        return found;
    }

    std::string_view name(size_t row) const { return found_->name(rows_[row]); }

private:
    std::shared_ptr<const os::FolderEntries> found_;
    std::vector<std::uint32_t> rows_;  // index into found_ of each row's entry
};

TFileListBox::TFileListBox(QWidget* parent) : QListView(parent), model_(new FileListModel(this)) {
    setModel(model_);
    setItemDelegate(new FileRowDelegate(this));
    setUniformItemSizes(true);  // without it the view lays out every row of a large folder
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selValid_ = false; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { selValid_ = false; });
}

TFileListBox::~TFileListBox() = default;

const std::string& TFileListBox::directory() const {
    return directory_;
}

void TFileListBox::setDirectory(const std::string& path) {
    std::string former = std::move(directory_);
    directory_ = path;
    try {
        list();
    } catch (...) {
        // A list without a folder yet (the first showing) keeps this one: it has no other.
        if (!former.empty()) directory_ = std::move(former);
        throw;
    }
}

void TFileListBox::setDirectory(const FolderReading& reading) {
    directory_ = reading.folder;
    list(&reading);
}

const std::string& TFileListBox::mask() const {
    return mask_;
}

void TFileListBox::setMask(const std::string& mask) {
    if (mask == mask_) return;
    mask_ = mask;  // in force even when the listing below fails
    list();
}

void TFileListBox::Reread() {
    list();
    clearSelection();
}

QItemSelectionModel::SelectionFlags TFileListBox::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
    QItemSelectionModel::SelectionFlags command = QListView::selectionCommand(index, event);
    if (!event || !(command & QItemSelectionModel::Current)) return command;
    Qt::KeyboardModifiers modifiers;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove: modifiers = static_cast<const QMouseEvent*>(event)->modifiers(); break;
    case QEvent::KeyPress: modifiers = static_cast<const QKeyEvent*>(event)->modifiers(); break;
    default: return command;
    }
    if ((modifiers & Qt::ShiftModifier) && !(modifiers & Qt::ControlModifier)) command |= QItemSelectionModel::Clear;
    return command;
}

int TFileListBox::count() const {
    return model_->rowCount();
}

std::string_view TFileListBox::name(int i) const {
    if (i < 0 || i >= count()) throw std::out_of_range("TFileListBox::name");
    return model_->name(static_cast<size_t>(i));
}

QString TFileListBox::displayName(int i) const {
    return names::shownName(name(i));
}

bool TFileListBox::selected(int i) const {
    return selectionFlags().at(static_cast<size_t>(i)) != 0;
}

void TFileListBox::setSelected(int i, bool on) {
    selectionModel()->select(model_->index(i), on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TFileListBox::selCount() const {
    selectionFlags();
    return selCount_;
}

std::vector<std::string> TFileListBox::selectedNames() const {
    const std::vector<char>& flags = selectionFlags();
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(selCount_));
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) names.emplace_back(model_->name(i));
    return names;
}

// The selection model keeps ranges and answers isSelected() by walking them; a walk over
// every entry would then cost entries x ranges. The flags are made once per change instead.
const std::vector<char>& TFileListBox::selectionFlags() const {
    if (selValid_) return selFlags_;
    selFlags_.assign(static_cast<size_t>(count()), 0);
    selCount_ = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.parent().isValid()) continue;
        for (int row = range.top(); row <= range.bottom(); ++row) {
            char& flag = selFlags_[static_cast<size_t>(row)];
            if (!flag) ++selCount_;
            flag = 1;
        }
    }
    selValid_ = true;
    return selFlags_;
}

// A former reading is written again only where the list made it and no one else holds it (no
// one else can come to hold it now: only the list knows of it), and kept only while it is
// small and not much larger than the reading shown, so that leaving a folder for a smaller one
// gives its room back.
void TFileListBox::keepSpare(std::shared_ptr<const os::FolderEntries> old, std::size_t shownBytes) {
    spare_.reset();
    if (!old || old.get() != ownReading_ || old.use_count() != 1) return;
    const std::size_t bytes = old->bytesHeld();
    if (bytes > SpareUpTo || bytes > shownBytes + shownBytes / 2 + SpareSlack) return;
    spare_ = std::const_pointer_cast<os::FolderEntries>(std::move(old));
    spare_->clear();
}

void TFileListBox::list(const FolderReading* reading) {
    // The folder is read once (or taken from the reading of the change under way); every
    // pattern is then tried on each name, and a name that n patterns match stands n times.
    // Names in a folder are unique, so each gets one sort key.
    std::shared_ptr<const os::FolderEntries> found;
    const os::FolderEntries* made = nullptr;  // found, when the list read it
    if (reading) {
        if (!reading->error) found = reading->entries;  // not searchable: no entries
    } else {
        if (const core::SysError err = os::setCurrentDir(directory_)) throw systemError(err);
        std::shared_ptr<os::FolderEntries> own = spare_ ? std::move(spare_) : std::make_shared<os::FolderEntries>();
        // A share that stops answering holds the list a few seconds at most.
        if (!os::searchFolderWhileAnswering(".", os::SearchDepth::Kinds, own)) {
            made = own.get();
            found = std::move(own);
        }
    }
    const NameMask mask(mask_);
    std::vector<std::uint32_t> picked;  // index into found
    std::vector<std::uint32_t> copies;
    const size_t size = found ? found->size() : 0;
    picked.reserve(size);
    copies.reserve(size);
    for (std::uint32_t f = 0; f < size; ++f) {
        const os::DirEntry entry = (*found)[f];
        if (entry.attrs & (os::AttrDirectory | os::AttrHidden | os::AttrSystem)) continue;
        QString text;  // decoded by the mask where it needs the text; the sort decodes on its own
        const std::uint32_t matches = mask.count(entry.name, text);
        if (matches == 0) continue;
        picked.push_back(f);
        copies.push_back(matches);
    }

    const std::vector<std::uint32_t> order =
        nameOrder(picked.size(), [&](std::uint32_t i) { return found->name(picked[i]); });
    size_t total = 0;
    for (std::uint32_t n : copies) total += n;
    std::vector<std::uint32_t> rows;
    rows.reserve(total);
    for (std::uint32_t i : order) rows.insert(rows.end(), copies[i], picked[i]);
    const int former = count();
    const os::FolderEntries* shown = found.get();
    std::shared_ptr<const os::FolderEntries> old = model_->replace(std::move(found), std::move(rows));
    if (count() == 0) shown = made = nullptr;  // an empty list keeps no reading
    keepSpare(std::move(old), shown ? shown->bytesHeld() : 0);
    ownReading_ = made;
    if (leftALongList(former, count())) {  // a fresh layout
        setViewMode(IconMode);
        setViewMode(ListMode);
    }
}
