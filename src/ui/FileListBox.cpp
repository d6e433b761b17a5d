#include "ui/FileListBox.h"

#include <QAbstractListModel>

class FileListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(names.size()); }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    std::vector<std::string> names;
};

TFileListBox::TFileListBox(QWidget* parent) : QListView(parent), model_(new FileListModel(this)) { setModel(model_); }
TFileListBox::~TFileListBox() = default;
const std::string& TFileListBox::directory() const { return directory_; }
void TFileListBox::setDirectory(const std::string& path) { directory_ = path; list(); }
const std::string& TFileListBox::mask() const { return mask_; }
void TFileListBox::setMask(const std::string& mask) { mask_ = mask; list(); }
void TFileListBox::Reread() { list(); }
int TFileListBox::count() const { return int(model_->names.size()); }
const std::string& TFileListBox::name(int i) const { return model_->names[size_t(i)]; }
QString TFileListBox::displayName(int) const { return {}; }
bool TFileListBox::selected(int) const { return false; }
void TFileListBox::setSelected(int, bool) {}
int TFileListBox::selCount() const { return 0; }
std::vector<std::string> TFileListBox::selectedNames() const { return {}; }
void TFileListBox::list() { ++listings_; }
