#include "ui/controls/DriveComboBox.h"

#include <QIcon>
#include <QScopedValueRollback>
#include <utility>

#include "names/NameCodec.h"
#include "os/CurrentDir.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/MessageDlg.h"
#include "ui/controls/Pictures.h"

namespace {

QIcon iconOf(os::VolumeKind kind) {
    switch (kind) {
    case os::VolumeKind::Removable: return pictureIcon(QStringLiteral(":/drives/removable.xpm"));
    case os::VolumeKind::Network: return pictureIcon(QStringLiteral(":/drives/network.xpm"));
    case os::VolumeKind::CdRom: return pictureIcon(QStringLiteral(":/drives/cdrom.xpm"));
    case os::VolumeKind::Ram: return pictureIcon(QStringLiteral(":/drives/ram.xpm"));
    case os::VolumeKind::Fixed: break;
    }
    return pictureIcon(QStringLiteral(":/drives/fixed.xpm"));
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // The drive pictures are 16 pixels, the size most styles give small icons already. Set only
    // where the style differs: setting it makes the drop-down list at once, which is otherwise
    // made on its first use.
    if (iconSize() != QSize(16, 16)) setIconSize(QSize(16, 16));
    // Every change of the selected entry, by mouse or keyboard, chooses that drive; the
    // changes made while the list is built or first selected are not choices.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (initialising_) return;
        changeHandled_ = true;
        reportErrors([&] { chooseDrive(index); });
    });
    // Choosing the entry already marked is no change, but where a former choice of it
    // failed (a drive not ready), the folder shown is elsewhere: choosing it tries again.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (std::exchange(changeHandled_, false)) return;
        reportErrors([&] { selectDrive(index); });
    });
}

void TDriveComboBox::setDirList(TDirectoryListBox* dirList) {
    if (dirList_) disconnect(dirList_, nullptr, this, nullptr);
    dirList_ = dirList;
    if (dirList_) connect(dirList_, &TDirectoryListBox::folderShown, this, &TDriveComboBox::showDriveOfFolder);
}

void TDriveComboBox::showDriveOfFolder() {
    if (!dirList_) return;
    const std::string& shown = dirList_->FolderPath();
    const int drive = os::volumeOfFolder(volumes_, shown);
    if (drive >= 0) lastFolder_[volumes_[static_cast<size_t>(drive)].mountPoint] = shown;
    QScopedValueRollback<bool> quiet(initialising_, true);
    setCurrentIndex(drive);
}

void TDriveComboBox::initFrom(const FolderReading& reading) {
    const std::string& folder = reading.folder;
    if (!volumesSet_) setVolumes(os::listVolumes());
    const int drive = os::volumeOfFolder(volumes_, folder);
    if (drive >= 0) lastFolder_[volumes_[static_cast<size_t>(drive)].mountPoint] = folder;
    {
        QScopedValueRollback<bool> quiet(initialising_, true);
        setCurrentIndex(drive);
    }
    emit changed(reading);
}

void TDriveComboBox::setVolumes(std::vector<os::Volume> volumes) {
    QScopedValueRollback<bool> quiet(initialising_, true);
    clear();
    volumes_ = std::move(volumes);
    for (const os::Volume& volume : volumes_)
        addItem(iconOf(volume.kind), names::decodeName(os::volumeEntryText(volume)));
    volumesSet_ = true;
}

void TDriveComboBox::selectDrive(int index) {
    if (index == currentIndex()) {
        if (dirList_ && index >= 0 && os::volumeOfFolder(volumes_, dirList_->FolderPath()) != index) chooseDrive(index);
        return;
    }
    {
        QScopedValueRollback<bool> quiet(initialising_, true);
        setCurrentIndex(index);
    }
    chooseDrive(index);
}

void TDriveComboBox::chooseDrive(int index) {
    if (initialising_ || index < 0 || static_cast<size_t>(index) >= volumes_.size()) return;
    // The lists and the three rebuilds of the details table list one reading of the folder.
    std::optional<FolderReading> reading;
    if (dirList_) {
        const std::string shown = dirList_->FolderPath();
        const int former = os::volumeOfFolder(volumes_, shown);
        if (former >= 0) lastFolder_[volumes_[static_cast<size_t>(former)].mountPoint] = shown;
        if (former != index) {
            const os::Volume& volume = volumes_[static_cast<size_t>(index)];
            const auto last = lastFolder_.find(volume.mountPoint);
            // A failure goes on to the error box: the selector keeps the chosen entry, the
            // lists keep the former folder and no drive change is reported.
            reading = dirList_->openFolder(last != lastFolder_.end() ? std::string(last->second)
                                                                     : os::volumeStartPath(volume));
        }
    }
    if (!reading) {
        // The folder stays: the reading is of the folder shown.
        core::SysError err;
        reading = readCurrentFolder(dirList_ ? dirList_->FolderPath() : os::currentDir(err));
    }
    // A choice of drive is reported twice, on purpose: each report rebuilds the window's
    // details table, and that number of rebuilds per drive change is kept as it is.
    emit changed(*reading);
    emit changed(*reading);
}
