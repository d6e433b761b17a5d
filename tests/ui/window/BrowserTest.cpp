// The browser as the window drives it: the filter as typed, and what the folder list shows
// after a change of folder or of drive.
#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "TempDir.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/FileListBox.h"
#include "WindowFixture.h"

namespace {

using Names = std::vector<std::string>;

Names filesIn(const TFileListBox* list) {
    Names names;
    for (int i = 0; i < list->count(); ++i) names.emplace_back(list->name(i));
    return names;
}

// The subfolders the folder list shows below its current folder.
Names subfoldersIn(const TDirectoryListBox* list) {
    Names names;
    for (int i = list->currentLine() + 1; i < list->lineCount(); ++i) names.push_back(list->lineText(i).toStdString());
    return names;
}

using Browser = WindowTest;

TEST_F(Browser, FilterIsTheMaskExactlyAsTypedSpacesIncluded) {
    // Windows drops the trailing spaces of a name: there the file is made without its space
    // and no name ends in one.
    const bool trailingSpaces = thisSystem() == System::Posix;
    for (const char* name : {" lead.txt", "plain.txt", "other.doc"}) dir_.touch(name);
    if (trailingSpaces) dir_.touch("trail.txt ");
    TMainForm* form = showActive();
    struct Row {
        const char* typed;
        Names listed;
    };
    const Row rows[] = {
        {" *.txt", {" lead.txt"}},
        {"*.txt ", trailingSpaces ? Names{"trail.txt "} : Names{}},
        {"*.txt", {" lead.txt", "plain.txt"}},
        {" *.txt; *.doc", {" lead.txt"}},
        {"*.txt;*.doc", {" lead.txt", "other.doc", "plain.txt"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string("\"") + r.typed + "\"");
        form->Edit1->setFocus();
        form->Edit1->selectAll();
        QTest::keyClicks(form->Edit1, QString::fromUtf8(r.typed));
        QTest::keyClick(form->Edit1, Qt::Key_Return);
        EXPECT_EQ(form->FileListBox1->mask(), r.typed);
        EXPECT_EQ(filesIn(form->FileListBox1), r.listed);
    }
}

TEST_F(Browser, HiddenFoldersStayOutOfTheFolderListAfterEveryChange) {
    if (thisSystem() == System::Windows)
        GTEST_SKIP() << "POSIX only (dot-names): Windows hides a folder by its attribute (Win32Faults)";
    for (const char* name :
         {"proj", "proj/.git", "proj/.cache", "proj/src", "proj/doc", "other", "other/.config", "other/bin"})
        dir_.mkdir(name);
    TMainForm* form = showActive();
    EXPECT_EQ(subfoldersIn(form->DirectoryListBox1), (Names{"other", "proj"}));

    // A folder opened in the folder list, by Enter on its line.
    int line = -1;
    for (int i = 0; i < form->DirectoryListBox1->lineCount(); ++i)
        if (form->DirectoryListBox1->lineText(i) == "proj") line = i;
    ASSERT_GE(line, 0);
    form->DirectoryListBox1->setFocus();
    form->DirectoryListBox1->setCurrentIndex(form->DirectoryListBox1->model()->index(line, 0));
    QTest::keyClick(form->DirectoryListBox1, Qt::Key_Return);
    ASSERT_EQ(form->DirectoryListBox1->FolderPath(), dir_ / "proj");
    EXPECT_EQ(subfoldersIn(form->DirectoryListBox1), (Names{"doc", "src"}));

    // Another drive chosen in the drive selector.
    form->DriveComboBox1->setVolumes(
        {{dir_ / "proj", os::VolumeKind::Fixed, "[proj]"}, {dir_ / "other", os::VolumeKind::Fixed, "[other]"}});
    form->DriveComboBox1->setCurrentIndex(0);
    form->DriveComboBox1->setFocus();
    QTest::keyClick(form->DriveComboBox1, Qt::Key_Down);
    ASSERT_EQ(form->DirectoryListBox1->FolderPath(), dir_ / "other");
    EXPECT_EQ(subfoldersIn(form->DirectoryListBox1), (Names{"bin"}));
}

}  // namespace
