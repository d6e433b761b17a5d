#pragma once

#include <QComboBox>
#include <map>
#include <string>
#include <vector>

#include "os/Volumes.h"

class TDirectoryListBox;

// The drive selector: the mounted volumes a user would browse. Choosing one moves the
// folder list to the folder last shown on it in this run, else to its mount point.
class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    void setDirList(TDirectoryListBox* dirList);

    // Builds the volume list (once), selects the volume of the current directory and
    // raises changed() once. Called as the main window is first shown.
    void initFromCurrentDir();

    // Replaces the volume list (tests use it to offer volumes of their own).
    void setVolumes(std::vector<os::Volume> volumes);
    const std::vector<os::Volume>& volumes() const { return volumes_; }

    // Chooses entry index as the user does with the mouse or the keyboard: the entry is
    // marked, then the drive change runs. Throws AppError when the drive's folder cannot be
    // entered; the entry stays marked and no change is reported.
    void selectDrive(int index);

signals:
    void changed();

private:
    void chooseDrive(int index);

    TDirectoryListBox* dirList_ = nullptr;
    std::vector<os::Volume> volumes_;
    std::map<std::string, std::string> lastFolder_;  // mount point -> folder last shown there
    bool initialising_ = false;
    bool volumesSet_ = false;
};
