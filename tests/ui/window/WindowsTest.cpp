// The window as Windows has it: drive letters in the selector, backslashes in the folder
// list, the shell's type names in the details table.
#include <gtest/gtest.h>

#include <windows.h>

#include <QDir>
#include <string>
#include <vector>

#include "os/CurrentDir.h"
#include "os/FolderSearch.h"
#include "os/Volumes.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/StringGrid.h"
#include "WindowFixture.h"

namespace {

using WindowsWindow = WindowTest;

TEST_F(WindowsWindow, DriveSelectorListsTheLettersInLowerCaseAndSelectsTheFoldersDrive) {
    TMainForm* form = showActive();
    const std::vector<os::Volume> volumes = os::listVolumes();
    ASSERT_FALSE(volumes.empty());
    ASSERT_EQ(static_cast<int>(volumes.size()), form->DriveComboBox1->count());
    for (int i = 0; i < form->DriveComboBox1->count(); ++i) {
        const std::string text = form->DriveComboBox1->itemText(i).toStdString();
        EXPECT_EQ(os::volumeEntryText(volumes[static_cast<size_t>(i)]), text);
        ASSERT_GE(text.size(), 2u);
        EXPECT_TRUE(text[0] >= 'a' && text[0] <= 'z') << text;
        EXPECT_EQ(':', text[1]) << text;
    }
    const std::string current = form->DriveComboBox1->currentText().toStdString();
    EXPECT_EQ(static_cast<char>(dir_.path()[0] | 0x20), current[0]) << current;
}

TEST_F(WindowsWindow, FolderListGoesByBackslashesFromTheDrivesRoot) {
    dir_.mkdir("sub");
    dir_.mkdir("資料");
    TMainForm* form = showActive();
    TDirectoryListBox* folders = form->DirectoryListBox1;
    EXPECT_EQ(dir_.path(), folders->FolderPath());
    // The root line is the drive with one backslash; every line below it leads by backslashes.
    EXPECT_EQ(dir_.path().substr(0, 3), folders->lineTarget(0));
    EXPECT_EQ('\\', folders->lineTarget(0)[2]);
    for (int line = 1; line < folders->lineCount(); ++line) {
        const std::string target = folders->lineTarget(line);
        EXPECT_EQ(std::string::npos, target.find('/')) << target;
        EXPECT_NE('\\', target.back()) << target;
    }

    const int sub = [&] {
        for (int line = 0; line < folders->lineCount(); ++line)
            if (folders->lineText(line) == QString::fromUtf8("資料")) return line;
        return -1;
    }();
    ASSERT_GE(sub, 0);
    folders->openLine(sub);
    EXPECT_EQ(dir_.path() + "\\資料", folders->FolderPath());
    core::SysError err;
    EXPECT_EQ(dir_.path() + "\\資料", os::currentDir(err));
    EXPECT_EQ(core::SysError(), err);
    EXPECT_EQ(dir_.path() + "\\資料", form->FileListBox1->directory());

    folders->openLine(0);
    EXPECT_EQ(dir_.path().substr(0, 3), folders->FolderPath());
}

// A drive chosen for the first time opens at the system's current folder on that drive, which
// the system keeps in the environment variable "=D:".
TEST_F(WindowsWindow, FirstChoiceOfADriveGoesToTheSystemsCurrentFolderThere) {
    const std::vector<os::Volume> volumes = os::listVolumes();
    const char home = static_cast<char>(dir_.path()[0] | 0x20);
    int other = -1;
    std::vector<std::string> below;
    for (size_t i = 0; i < volumes.size() && other < 0; ++i) {
        const std::string& root = volumes[i].mountPoint;
        if (static_cast<char>(root[0] | 0x20) != home && volumes[i].kind == os::VolumeKind::Fixed
            && !os::listSubfolders(root, below) && !below.empty())
            other = static_cast<int>(i);
    }
    if (other < 0) GTEST_SKIP() << "no second fixed drive with a folder here";
    // A folder of that drive as its current one.
    const std::string root = volumes[static_cast<size_t>(other)].mountPoint;
    const std::string folder = root + below.front();
    const std::wstring variable = L"=" + QString::fromStdString(root.substr(0, 2)).toStdWString();
    ASSERT_TRUE(SetEnvironmentVariableW(variable.c_str(), QString::fromStdString(folder).toStdWString().c_str()));

    TMainForm* form = showActive();
    form->DriveComboBox1->setCurrentIndex(other);
    SetEnvironmentVariableW(variable.c_str(), nullptr);
    EXPECT_EQ(folder, form->DirectoryListBox1->FolderPath());
}

TEST_F(WindowsWindow, DetailsTableShowsTheShellsTypeNames) {
    dir_.touch("memo.txt", "12345");
    dir_.touch("写真.jpg", "P");
    dir_.touch("noextension", "N");
    TMainForm* form = showActive();
    TStringGrid* grid = form->StringGrid1;
    ASSERT_EQ(4, grid->rowCount());
    for (int row = 1; row < grid->rowCount(); ++row) {
        const QString name = grid->cell(2, row);
        EXPECT_FALSE(grid->cell(4, row).trimmed().isEmpty()) << name.toStdString();  // a type name for each
        EXPECT_NE(nullptr, grid->picture(1, row)) << name.toStdString();
    }
    // One type name per kind: the two files of different suffixes have different ones.
    QStringList types;
    for (int row = 1; row < grid->rowCount(); ++row) types << grid->cell(4, row);
    types.removeDuplicates();
    EXPECT_EQ(3, types.size()) << types.join(QLatin1Char('|')).toStdString();
}

}  // namespace
