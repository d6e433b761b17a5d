#include "ui/FileListBox.h"

#include <QAbstractListModel>
#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <QStyledItemDelegate>
#include <algorithm>
#include <numeric>

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/Mask.h"
#include "os/CurrentDir.h"
#include "os/FolderSearch.h"
#include "os/NameCodec.h"

namespace {

constexpr int RowHeight = 18;

struct FileEntry {
    std::string name;  // the bytes the file system gave
    QString text;      // the name decoded, as shown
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
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return entries_[static_cast<size_t>(index.row())].text;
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
        directory_ = std::move(former);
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

int TFileListBox::count() const { return model_->rowCount(); }

const std::string& TFileListBox::name(int i) const { return model_->entries().at(static_cast<size_t>(i)).name; }

QString TFileListBox::displayName(int i) const { return model_->entries().at(static_cast<size_t>(i)).text; }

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

std::vector<std::uint32_t> TFileListBox::sortOrder(const std::vector<QString>& texts,
                                                   const std::vector<std::string_view>& bytes) {
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The C locale's sort keys are the bare text whatever the case setting: fold it first.
    const bool plain = QLocale::system().language() == QLocale::C;
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts) keys.push_back(collator.sortKey(plain ? text.toCaseFolded() : text));
    std::vector<std::uint32_t> order(texts.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = keys[a].compare(keys[b]);
        return c != 0 ? c < 0 : bytes[a] < bytes[b];
    });
    return order;
}

void TFileListBox::list() {
    if (int err = os::setCurrentDir(directory_)) throw AppError(core::errorText(core::errorCodeFromErrno(err)));
    ++listings_;

    // The folder is read once; every pattern is then tried on each name, and a name that n
    // patterns match stands n times. Names in a folder are unique, so each gets one sort key.
    std::vector<os::DirEntry> found;
    if (os::searchFolder(".", os::SearchDepth::Kinds, found) != 0) found.clear();  // not searchable: no entries
    const std::vector<std::string> patterns = core::splitMask(mask_);
    std::vector<std::string_view> names;
    std::vector<QString> texts;
    std::vector<std::uint32_t> copies;
    for (const os::DirEntry& entry : found) {
        if (entry.attrs & (os::AttrDirectory | os::AttrHidden | os::AttrSystem)) continue;
        std::uint32_t matches = 0;
        for (const std::string& pattern : patterns)
            if (core::matchPattern(pattern, entry.name)) ++matches;
        if (matches == 0) continue;
        names.push_back(entry.name);
        texts.push_back(os::decodeName(entry.name));
        copies.push_back(matches);
    }

    const std::vector<std::uint32_t> order = sortOrder(texts, names);
    size_t total = 0;
    for (std::uint32_t n : copies) total += n;
    std::vector<FileEntry> entries;
    entries.reserve(total);
    for (std::uint32_t i : order)
        for (std::uint32_t k = 0; k < copies[i]; ++k) entries.push_back({std::string(names[i]), texts[i]});
    model_->replace(std::move(entries));
}
