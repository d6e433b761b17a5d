/*
 * Keeps a folder path and a file list pointer beside a list view whose model has no rows.
 * openFolder only stores the path for FolderPath to return: it neither checks the folder nor tells
 * the file list.
 */
#include "ui/DirectoryListBox.h"

#include <QAbstractListModel>
#include <QKeyEvent>

class DirectoryModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 0; }
    QVariant data(const QModelIndex&, int) const override { return {}; }
};

// The model is a child of the widget, so Qt deletes it along with the list.
TDirectoryListBox::TDirectoryListBox(QWidget* parent) : QListView(parent), model_(new DirectoryModel(this)) { setModel(model_); }
TDirectoryListBox::~TDirectoryListBox() = default;
void TDirectoryListBox::setFileList(TFileListBox* fileList) { fileList_ = fileList; }
// The reference follows the next openFolder; copy the string to keep the former path.
const std::string& TDirectoryListBox::FolderPath() const { return folderPath_; }
void TDirectoryListBox::openFolder(const std::string& path) { folderPath_ = path; }
void TDirectoryListBox::openLine(int) {}
std::string TDirectoryListBox::lineTarget(int) const { return {}; }
void TDirectoryListBox::initFromCurrentDir() {}
void TDirectoryListBox::keyPressEvent(QKeyEvent* event) { QListView::keyPressEvent(event); }
void TDirectoryListBox::rebuildLines() {}
