#pragma once

#include <optional>
#include <QListView>
#include <string>
#include <vector>

#include "ui/controls/FolderReading.h"

class TFileListBox;
class DirectoryModel;

// The folder list: the root, each folder on the way down, the folder shown and its
// subfolders, with pictures and indentation. Double click or Enter opens a line.
class TDirectoryListBox : public QListView {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);
    ~TDirectoryListBox() override;

    void setFileList(TFileListBox* fileList);

    // The folder shown, exactly as the system reports the current directory.
    const std::string& FolderPath() const;

    // Opens a folder: it becomes the current directory, FolderPath is read back, the folder
    // is read once, the lines are rebuilt and the file list follows from that reading, then
    // changed() hands it on. Returns the reading, for whoever goes on with the change. A
    // target equal to FolderPath does nothing (no reading). Throws AppError (nothing
    // changed) when it cannot be entered.
    std::optional<FolderReading> openFolder(const std::string& path);
    // Opens line i (the root, a folder on the path, the folder shown or a subfolder).
    void openLine(int line);
    // The folder line i leads to.
    std::string lineTarget(int line) const;

    // Builds the lines from the reading of the current directory that its owner made, without
    // raising changed() (first showing; the file list is listed by its owner after this).
    void initFrom(const FolderReading& reading);

    // What the lines show: the picture, the text and the depth below the root of line i. The
    // window reads the texts; the pictures and depths are read by the tests, which see the list
    // as the user does.
    enum class Picture { Open, Current, Closed };
    int lineCount() const;
    QString lineText(int line) const;
    Picture linePicture(int line) const;
    int lineLevel(int line) const;
    // The line of the folder shown (for the tests).
    int currentLine() const { return currentLine_; }

signals:
    // A completed change of folder: folderShown() first (the browser's own links follow the
    // folder with it), then changed(), the change event, with the reading of the folder.
    void folderShown();
    void changed(const FolderReading& reading);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void rebuildLines(const FolderReading& reading);

    DirectoryModel* model_;
    TFileListBox* fileList_ = nullptr;
    std::string folderPath_;
    std::vector<size_t> pathEnds_;  // where each folder name on the path ends in folderPath_
    int currentLine_ = 0;
};
