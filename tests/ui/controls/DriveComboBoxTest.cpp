// The drive selector with volumes of its own (two temp folders as mount points), linked to
// a folder list and a file list: the change events of each action, where a drive leads,
// and a drive that cannot be entered.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "core/AppError.h"
#include "os/CurrentDir.h"
#include "os/Volumes.h"
#include "TempDir.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/FileListBox.h"

namespace {

// The current directory, as the main window reads it before the first showing.
std::string currentFolder() {
    core::SysError err;
    return os::currentDir(err);
}

std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// Drive 0 is the folder volA, drive 1 the folder volB; the run starts in volA/sub.
class DriveComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        volA_ = base_ / "volA";
        volB_ = base_ / "volB";
        base_.mkdir("volA");
        base_.mkdir("volA/sub");
        base_.touch("volA/sub/a.txt");
        base_.mkdir("volB");
        base_.mkdir("volB/deep");
        base_.touch("volB/b.txt");
        base_.touch("volB/deep/d.txt");
        drives_.setVolumes({{volA_, os::VolumeKind::Fixed, "[A]"}, {volB_, os::VolumeKind::Network, "server:/b"}});
        drives_.setDirList(&dirs_);
        dirs_.setFileList(&files_);
        QObject::connect(&drives_, &TDriveComboBox::changed, [this] { events_.push_back("drive"); });
        QObject::connect(&dirs_, &TDirectoryListBox::changed, [this] { events_.push_back("folder"); });
        ASSERT_EQ(chdir((volA_ + "/sub").c_str()), 0);
    }

    // The first showing of the main window.
    void startUp() {
        drives_.initFrom(readCurrentFolder(currentFolder()));
        dirs_.initFrom(readCurrentFolder(currentFolder()));
        files_.setDirectory(dirs_.FolderPath());
    }

    // Where everything stands: the folder shown, the current directory and the file list.
    void expectAt(const std::string& folder) {
        EXPECT_EQ(dirs_.FolderPath(), folder);
        EXPECT_EQ(cwd(), folder);
        EXPECT_EQ(files_.directory(), folder);
    }

    std::vector<std::string> takeEvents() { return std::exchange(events_, {}); }

    CwdGuard guard_;
    TempDir base_;
    std::string volA_, volB_;
    TFileListBox files_;
    TDirectoryListBox dirs_;
    TDriveComboBox drives_;
    std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

TEST_F(DriveComboBoxTest, EntriesShowTheVolumesWithTheirPictures) {
    ASSERT_EQ(drives_.count(), 2);
    EXPECT_EQ(drives_.itemText(0), QString::fromStdString(volA_ + " [a]"));  // labels in lower case
    EXPECT_EQ(drives_.itemText(1), QString::fromStdString(volB_ + " server:/b"));
    EXPECT_FALSE(drives_.itemIcon(0).isNull());
    EXPECT_FALSE(drives_.itemIcon(1).isNull());
    EXPECT_FALSE(drives_.isEditable());
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(DriveComboBoxTest, FirstShowingReportsOnceAndSelectsTheStartDrive) {
    startUp();
    EXPECT_EQ(takeEvents(), (Events{"drive"}));
    EXPECT_EQ(drives_.currentIndex(), 0);
    expectAt(volA_ + "/sub");
    EXPECT_EQ(files_.count(), 1);
}

TEST_F(DriveComboBoxTest, ChangingDriveReportsFolderThenDriveTwice) {
    startUp();
    takeEvents();

    drives_.selectDrive(1);

    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive"}));
    EXPECT_EQ(drives_.currentIndex(), 1);
    expectAt(volB_);
    ASSERT_EQ(files_.count(), 1);
    EXPECT_EQ(files_.name(0), "b.txt");
}

TEST_F(DriveComboBoxTest, EachDriveLeadsToTheFolderLastShownOnIt) {
    startUp();
    takeEvents();
    drives_.selectDrive(1);
    dirs_.openFolder(volB_ + "/deep");
    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive", "folder"}));

    drives_.selectDrive(0);
    expectAt(volA_ + "/sub");
    drives_.selectDrive(1);
    expectAt(volB_ + "/deep");
    EXPECT_EQ(files_.name(0), "d.txt");
    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive", "folder", "drive", "drive"}));
}

TEST_F(DriveComboBoxTest, KeyboardChoosesADriveToo) {
    startUp();
    takeEvents();
    QTest::keyClick(&drives_, Qt::Key_Down);
    EXPECT_EQ(drives_.currentIndex(), 1);
    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive"}));
    expectAt(volB_);
    QTest::keyClick(&drives_, Qt::Key_Up);
    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive"}));
    expectAt(volA_ + "/sub");
}

TEST_F(DriveComboBoxTest, DriveThatCannotBeEnteredChangesNoFolder) {
    const std::string gone = base_ / "volGone";
    base_.mkdir("volGone");
    drives_.setVolumes({{volA_, os::VolumeKind::Fixed, "[A]"}, {gone, os::VolumeKind::Removable, ""}});
    startUp();
    files_.setSelected(0, true);
    ASSERT_EQ(rmdir(gone.c_str()), 0);
    takeEvents();

    try {
        drives_.selectDrive(1);
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "ﾌｧｲﾙが見つかりません");
    }

    EXPECT_EQ(drives_.currentIndex(), 1);
    EXPECT_EQ(drives_.currentText(), QString::fromStdString(gone));
    expectAt(volA_ + "/sub");
    EXPECT_TRUE(files_.selected(0));
    EXPECT_TRUE(takeEvents().empty());

    // Back to the drive the lists never left: the folder stays, the drive is reported.
    drives_.selectDrive(0);
    EXPECT_EQ(takeEvents(), (Events{"drive", "drive"}));
    expectAt(volA_ + "/sub");
}

TEST_F(DriveComboBoxTest, RemovedLastFolderIsReported) {
    startUp();
    drives_.selectDrive(1);
    dirs_.openFolder(volB_ + "/deep");
    drives_.selectDrive(0);
    ASSERT_EQ(unlink((volB_ + "/deep/d.txt").c_str()), 0);
    ASSERT_EQ(rmdir((volB_ + "/deep").c_str()), 0);
    takeEvents();

    EXPECT_THROW(drives_.selectDrive(1), AppError);
    EXPECT_TRUE(takeEvents().empty());
    expectAt(volA_ + "/sub");
}

TEST_F(DriveComboBoxTest, SelectorFollowsTheFolderOpenedQuietly) {
    startUp();
    takeEvents();
    std::vector<int> driveAtFolderEvent;
    QObject::connect(&dirs_, &TDirectoryListBox::changed,
                     [this, &driveAtFolderEvent] { driveAtFolderEvent.push_back(drives_.currentIndex()); });

    dirs_.openFolder(volB_ + "/deep");  // a folder on the other drive, reached by the folder list
    EXPECT_EQ(drives_.currentIndex(), 1);
    EXPECT_EQ(driveAtFolderEvent, std::vector<int>{1});
    EXPECT_EQ(takeEvents(), (Events{"folder"}));

    dirs_.openFolder(volA_);
    EXPECT_EQ(drives_.currentIndex(), 0);
    EXPECT_EQ(takeEvents(), (Events{"folder"}));

    // Each drive then leads to the folder last shown on it, however it was reached.
    drives_.selectDrive(1);
    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive"}));
    expectAt(volB_ + "/deep");
    drives_.selectDrive(0);
    expectAt(volA_);
}

TEST_F(DriveComboBoxTest, DriveInsideAnotherCanBeChosenAfterLeavingItByTheFolderList) {
    // The outer drive holds the inner one's mount point, as "/" holds a mounted volume.
    const std::string outer = base_.path();
    drives_.setVolumes({{outer, os::VolumeKind::Fixed, "[root]"}, {volA_, os::VolumeKind::Removable, ""}});
    startUp();
    ASSERT_EQ(drives_.currentIndex(), 1);
    takeEvents();

    dirs_.openFolder(outer);
    EXPECT_EQ(drives_.currentIndex(), 0);
    EXPECT_EQ(takeEvents(), (Events{"folder"}));

    drives_.selectDrive(1);
    EXPECT_EQ(drives_.currentIndex(), 1);
    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive"}));
    expectAt(volA_ + "/sub");
}

TEST_F(DriveComboBoxTest, DriveThatFailedCanBeChosenAgain) {
    const std::string late = base_ / "volLate";
    drives_.setVolumes({{volA_, os::VolumeKind::Fixed, "[A]"}, {late, os::VolumeKind::Removable, ""}});
    startUp();
    takeEvents();
    EXPECT_THROW(drives_.selectDrive(1), AppError);  // no medium yet
    ASSERT_EQ(drives_.currentIndex(), 1);
    EXPECT_TRUE(takeEvents().empty());

    base_.mkdir("volLate");     // the medium is in
    emit drives_.activated(1);  // the user picks the marked entry again
    EXPECT_EQ(takeEvents(), (Events{"folder", "drive", "drive"}));
    expectAt(late);

    emit drives_.activated(1);  // and once more: now it is the drive shown, nothing happens
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(DriveComboBoxTest, QuietSpyCountsMatchTheLog) {
    QSignalSpy driveSpy(&drives_, &TDriveComboBox::changed);
    QSignalSpy dirSpy(&dirs_, &TDirectoryListBox::changed);
    startUp();
    EXPECT_EQ(driveSpy.count(), 1);
    EXPECT_EQ(dirSpy.count(), 0);
    drives_.selectDrive(1);
    EXPECT_EQ(driveSpy.count(), 3);
    EXPECT_EQ(dirSpy.count(), 1);
    files_.setMask("*.doc");
    files_.Reread();
    dirs_.openFolder(volB_ + "/deep");
    EXPECT_EQ(driveSpy.count(), 3);
    EXPECT_EQ(dirSpy.count(), 2);
}

}  // namespace
