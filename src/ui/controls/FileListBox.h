#pragma once

#include <cstdint>
#include <memory>
#include <QListView>
#include <string>
#include <string_view>
#include <vector>

#include "ui/controls/FolderReading.h"

class FileListModel;

// The file list: the files of a folder under a mask, sorted by the user's collation with
// case ignored, several selectable in the extended manner. Names are kept as the bytes the
// file system gave and shown decoded.
class TFileListBox : public QListView {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);
    ~TFileListBox() override;

    // The folder listed (bytes).
    const std::string& directory() const;
    // Moves the list to path and lists it. Throws AppError when path cannot be entered,
    // leaving the entries as they were, and the folder too, unless the list had none yet:
    // then path stays its folder, and the next listing tries it again.
    void setDirectory(const std::string& path);
    // Moves the list to the folder of a reading that a change of folder made after entering
    // it, and lists that reading's entries.
    void setDirectory(const FolderReading& reading);

    // The mask in force ("*.*" at start); setting a different one lists again.
    const std::string& mask() const;
    void setMask(const std::string& mask);

    // Lists the folder again under the mask in force; afterwards nothing is selected.
    void Reread();

    int count() const;
    std::string_view name(int i) const;  // bytes of entry i, 0 at the top
    // For the tests, which read and select the list as the user sees it.
    QString displayName(int i) const;
    bool selected(int i) const;
    void setSelected(int i, bool on);
    int selCount() const;
    // The bytes of the selected entries, top to bottom.
    std::vector<std::string> selectedNames() const;

protected:
    // Shift with a click or an arrow key selects the run from the entry clicked last in
    // place of the selection; with Ctrl as well it adds the run.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    // Lists reading's entries, or (null) enters the folder and reads it.
    void list(const FolderReading* reading = nullptr);
    const std::vector<char>& selectionFlags() const;
    // Keeps old, the reading shown before, for the next reading to fill, where it may be.
    void keepSpare(std::shared_ptr<const os::FolderEntries> old, std::size_t shownBytes);

    FileListModel* model_;
    // The list's own reading, which it shows, when it made the one it shows.
    const os::FolderEntries* ownReading_ = nullptr;
    // A former reading of its own that no one else holds, cleared, for the next to fill.
    std::shared_ptr<os::FolderEntries> spare_;
    std::string directory_;
    std::string mask_ = "*.*";
    // Selected flag per entry, made from the selection model when first asked after a change.
    mutable std::vector<char> selFlags_;
    mutable int selCount_ = 0;
    mutable bool selValid_ = false;
};
