#pragma once

#include <QListView>
#include <string>
#include <vector>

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

    // Opens a folder: it becomes the current directory, FolderPath is read back, the lines
    // are rebuilt, the file list follows, then changed() is raised. A target equal to
    // FolderPath does nothing. Throws AppError (nothing changed) when it cannot be entered.
    void openFolder(const std::string& path);
    // Opens line i (the root, a folder on the path, the folder shown or a subfolder).
    void openLine(int line);
    // The folder line i leads to.
    std::string lineTarget(int line) const;

    // Builds the lines for folder, the current directory as its owner read it, without raising
    // changed() (first showing; the file list is listed by its owner after this).
    void initFrom(const std::string& folder);

    // What the lines show: the picture, the text and the depth below the root of line i.
    enum class Picture { Open, Current, Closed };
    int lineCount() const;
    QString lineText(int line) const;
    Picture linePicture(int line) const;
    int lineLevel(int line) const;
    // The line of the folder shown.
    int currentLine() const { return currentLine_; }

signals:
    // A completed change of folder: folderShown() first (the browser's own links follow the
    // folder with it), then changed(), the change event.
    void folderShown();
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void rebuildLines();

    DirectoryModel* model_;
    TFileListBox* fileList_ = nullptr;
    std::string folderPath_;
    std::vector<size_t> pathEnds_;  // where each folder name on the path ends in folderPath_
    int currentLine_ = 0;
};
