#pragma once

#include <map>
#include <QComboBox>
#include <string>
#include <vector>

#include "os/Volumes.h"
#include "ui/controls/FolderReading.h"

class TDirectoryListBox;

// The drive selector: the mounted volumes a user would browse. Choosing one moves the
// folder list to the folder last shown on it in this run, else to its mount point. It always
// shows the drive of the folder list's folder, however that folder was reached.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void setDirList(TDirectoryListBox* dirList);

    // Builds the volume list (once), selects the volume of the reading's folder, the current
    // directory as the owner read it (none when empty), and raises changed() once with the
    // reading. Called as the main window is first shown.
    void initFrom(const FolderReading& reading);

    // Replaces the volume list; without it the selector reads the system's own on first use.
    void setVolumes(std::vector<os::Volume> volumes);

    // Chooses entry index as the user does with the mouse or the keyboard: the entry is
    // marked, then the drive change runs. Throws AppError when the drive's folder cannot be
    // entered; the entry stays marked and no change is reported. Choosing the entry already
    // marked does nothing, unless the folder shown is not on that drive (an earlier choice of
    // it failed): then the change is tried again.
    void selectDrive(int index);

signals:
    // A drive change, with the reading of the folder shown now.
    void changed(const FolderReading& reading);

private:
    void chooseDrive(int index);
    // Marks the drive of the folder list's folder, quietly: no drive is chosen, nothing is
    // reported.
    void showDriveOfFolder();

    TDirectoryListBox* dirList_ = nullptr;
    std::vector<os::Volume> volumes_;
    std::map<std::string, std::string> lastFolder_;  // mount point -> folder last shown there
    bool initialising_ = false;
    bool changeHandled_ = false;  // the entry just chosen was handled as a change
    bool volumesSet_ = false;
};
