#include "ui/controls/FileListBox.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

#include "core/AppError.h"
#include "os/CurrentDir.h"
#include "os/FolderSearch.h"
#include "os/NameCodec.h"
#include "ui/controls/NameMask.h"
#include "ui/controls/NameOrder.h"
#include "ui/controls/SharedReading.h"

namespace {

constexpr int RowHeight = 18;

// An entry: the bytes the file system gave. The decoded text is made when a row is shown,
// which keeps a folder of a million files to one small string per entry.
struct FileEntry {
    std::string name;
};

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

} // namespace

// The entries of the file list, shown by their decoded names alone.
class FileListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount()) return {};
        if (role == Qt::DisplayRole) return os::decodeName(entries_[static_cast<size_t>(index.row())].name);
        return {};
    }

    // Puts new entries in place of the old, in one reset of the views.
    void replace(std::vector<FileEntry> entries) {
        beginResetModel();
        entries_ = std::move(entries);
        endResetModel();
    }

    const std::vector<FileEntry>& entries() const { return entries_; }

private:
    std::vector<FileEntry> entries_;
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

const std::string& TFileListBox::directory() const { return directory_; }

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

const std::string& TFileListBox::mask() const { return mask_; }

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
    case QEvent::MouseMove:
        modifiers = static_cast<const QMouseEvent*>(event)->modifiers();
        break;
    case QEvent::KeyPress:
        modifiers = static_cast<const QKeyEvent*>(event)->modifiers();
        break;
    default:
        return command;
    }
    if ((modifiers & Qt::ShiftModifier) && !(modifiers & Qt::ControlModifier))
        command |= QItemSelectionModel::Clear;
    return command;
}

int TFileListBox::count() const { return model_->rowCount(); }

const std::string& TFileListBox::name(int i) const { return model_->entries().at(static_cast<size_t>(i)).name; }

QString TFileListBox::displayName(int i) const { return os::decodeName(name(i)); }

bool TFileListBox::selected(int i) const { return selectionFlags().at(static_cast<size_t>(i)) != 0; }

void TFileListBox::setSelected(int i, bool on) {
    selectionModel()->select(model_->index(i), on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TFileListBox::selCount() const {
    selectionFlags();
    return selCount_;
}

std::vector<std::string> TFileListBox::selectedNames() const {
    const std::vector<char>& flags = selectionFlags();
    const std::vector<FileEntry>& entries = model_->entries();
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(selCount_));
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i]) names.push_back(entries[i].name);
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

void TFileListBox::list() {
    if (const core::SysError err = os::setCurrentDir(directory_)) throw systemError(err);

    // The folder is read once (or taken from the reading of the action under way); every
    // pattern is then tried on each name, and a name that n patterns match stands n times.
    // Names in a folder are unique, so each gets one sort key.
    std::vector<os::DirEntry> own;
    const std::vector<os::DirEntry>* shared = nullptr;
    if (const SharedReading::Reading* reading = SharedReading::ofCurrentDir(directory_)) {
        if (!reading->error) shared = &reading->entries;  // not searchable: no entries
    } else if (os::searchFolder(".", os::SearchDepth::Kinds, own)) {
        own.clear();
    }
    const std::vector<os::DirEntry>& found = shared ? *shared : own;
    const NameMask mask(mask_);
    std::vector<std::string_view> names;
    std::vector<std::uint32_t> picked;  // index into found
    std::vector<std::uint32_t> copies;
    names.reserve(found.size());
    picked.reserve(found.size());
    copies.reserve(found.size());
    for (std::uint32_t f = 0; f < found.size(); ++f) {
        const os::DirEntry& entry = found[f];
        if (entry.attrs & (os::AttrDirectory | os::AttrHidden | os::AttrSystem)) continue;
        QString text;  // decoded by the mask where it needs the text; the sort decodes on its own
        const std::uint32_t matches = mask.count(entry.name, text);
        if (matches == 0) continue;
        names.push_back(entry.name);
        picked.push_back(f);
        copies.push_back(matches);
    }

    const std::vector<std::uint32_t> order = nameOrder(names);
    names.clear();  // our own names move out below
    size_t total = 0;
    for (std::uint32_t n : copies) total += n;
    std::vector<FileEntry> entries;
    entries.reserve(total);
    for (std::uint32_t i : order) {
        // A name of the action's reading is copied, one of our own moved.
        std::string name = shared ? found[picked[i]].name : std::move(own[picked[i]].name);
        for (std::uint32_t k = 1; k < copies[i]; ++k) entries.push_back({name});
        entries.push_back({std::move(name)});
    }
    model_->replace(std::move(entries));
}
