/*
 * Stores the volumes and the folder list it is given; initFromCurrentDir raises changed() without
 * touching either of them.
 */
#include "ui/DriveComboBox.h"

#include "ui/DirectoryListBox.h"

TDriveComboBox::TDriveComboBox(QWidget* parent) : QComboBox(parent) {}
void TDriveComboBox::setDirList(TDirectoryListBox* dirList) { dirList_ = dirList; }
void TDriveComboBox::initFromCurrentDir() { emit changed(); }
void TDriveComboBox::setVolumes(std::vector<os::Volume> volumes) { volumes_ = std::move(volumes); }
void TDriveComboBox::chooseDrive(int) {}
