#pragma once

#include <memory>
#include <QMargins>
#include <QPoint>
#include <QWidget>
#include <vector>

#include "kinds/FileKindSource.h"

class QFrame;
class QLabel;
class QRect;
class TBitBtn;
class TDirectoryListBox;
class TDriveComboBox;
class TFileListBox;
class TStringGrid;
class TEdit;
struct FolderReading;
namespace core {
enum class Command;
}

// The details table's icon store: slot r holds the bitmap shown in row r. Rows that show the
// same icon share one bitmap, so what is held follows the number of distinct icons.
extern std::vector<IconBitmap> IconBitmaps;
// Bitmaps made since the main window was created, over all rebuilds.
extern int IconCount;

// The main window.
class TMainForm : public QWidget {
    Q_OBJECT
public:
    // kinds: where the details table gets type names and icons; null for the system's own
    // (systemFileKinds).
    explicit TMainForm(std::unique_ptr<FileKindSource> kinds = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    QFrame* Panel1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Panel2 = nullptr;
    TDriveComboBox* DriveComboBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TEdit* Edit1 = nullptr;
    QFrame* Panel3 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    QFrame* Panel4 = nullptr;
    TBitBtn* AddBitBtn = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    QLabel* Label1 = nullptr;
    TStringGrid* StringGrid1 = nullptr;
    TBitBtn* ChangeBitBtn = nullptr;
    QLabel* Label3 = nullptr;

    void BitBtn1Click();
    void AddBitBtnClick();
    void FormResize();
    void Edit1KeyDown(int& key, Qt::KeyboardModifiers shift);
    void FormCreate();
    void DriveComboBox1Change(const FolderReading& reading);
    void DirectoryListBox1Change(const FolderReading& reading);
    void StringGrid1DrawCell(int col, int row, const QRect& rect);
    void SetIcon(const QString& fileName, int col, int row);
    // Rebuilds the details table from the current directory, read here.
    void SetDataToGrid();
    // Rebuilds it from the reading that a change of folder made of the current directory.
    void SetDataToGrid(const FolderReading& reading);
    void FormClose();
    void ChangeBitBtnClick();
    // The type name of a file judged by its name alone.
    QString GetFileTypeName(const QString& fileName);

    // The first showing brings up the browser and centres the window before it is visible.
    void setVisible(bool visible) override;

signals:
    // For the tests and the benchmarks, which count what the window does: the details table is
    // being rebuilt from the current directory.
    void gridRebuilding();
    // For the tests: the close handler has run, the icon bitmaps are released.
    void formClosed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window's size in the layout, frame included, and the width it is kept at least at.
    static constexpr int LayoutWidth = 440;
    static constexpr int LayoutHeight = 488;
    static constexpr int MinimumWidth = 480;

    void layoutPanels();
    void firstShowing();
    void placeFirstTime();
    void settleFrame();
    void holdMinimumWidth();
    void restoreOuterSize();
    void runCommand(core::Command command);

    bool shownOnce_ = false;
    // Where a window manager frames the window only once it is mapped, the size and place
    // given at the first showing are put right once, as soon as the frame is known.
    bool frameSettled_ = true;
    QMargins frameUsed_;  // the frame counted at the first showing
    QPoint centredAt_;    // the frame's top-left given then
    // The outer size before the window was maximised, given back once the window manager has
    // restored and framed it again; empty otherwise.
    QSize restoreTo_;
    bool closed_ = false;
    std::unique_ptr<FileKindSource> kinds_;
};

// The one main window, set during start-up.
extern TMainForm* MainForm;
