// The Add and Change commands on Windows: real files in a temp folder, names by their UTF-16,
// the error box's path by backslashes, a case-only change on a file system that ignores case.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <QSignalSpy>
#include <string>
#include <vector>

#include "CommandWindow.h"
#include "core/Texts.h"
#include "os/FolderSearch.h"
#include "TempDir.h"
#include "ui/controls/FileListBox.h"

namespace {

using Names = std::vector<std::string>;

// A folder of its own, named with a period and a double-byte character, in a temp folder.
struct Scene {
    Scene() { tmp.mkdir(Sub); }
    void file(const std::string& name, const std::string& content) const { tmp.touch(Sub + "\\" + name, content); }
    std::string read(const std::string& name) const { return tmp.read(Sub + "\\" + name); }
    Names names() const {
        os::FolderEntries entries;
        EXPECT_EQ(core::SysError(), os::searchFolder(folder(), os::SearchDepth::Kinds, entries));
        Names out;
        for (const os::DirEntry entry : entries) out.emplace_back(entry.name);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string folder() const { return tmp / Sub; }

    const std::string Sub = "my.資料";
    TempDir tmp;
};

TEST(WindowsCommands, AddAndChangeRenameOnDisk) {
    struct Case {
        bool change;
        Names renamed;
    };
    for (const Case& c : {Case{false, {"memo.txt.bak", "写真.JPG.bak"}}, Case{true, {"memo.bak", "写真.bak"}}}) {
        SCOPED_TRACE(c.change ? "Change" : "Add");
        Scene scene;
        scene.file("写真.JPG", "photo");
        scene.file("memo.txt", "memo");
        scene.file("other.doc", "left alone");
        CommandWindow window(scene.folder());
        window.select({"写真.JPG", "memo.txt"});
        ModalDriver driver;
        driver.then(ModalDriver::typeAndEnter("bak")).then(ModalDriver::clickButton("OK"));
        if (c.change)
            window.pressChange();
        else
            window.pressAdd();
        expectBoxes(driver, {dialogBox(), confirmBox(c.change)});
        Names want = c.renamed;
        want.push_back("other.doc");
        std::sort(want.begin(), want.end());
        Names listed = window.listed();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(want, listed);
        EXPECT_EQ("photo", scene.read(c.renamed[1]));
        EXPECT_EQ("memo", scene.read(c.renamed[0]));
        EXPECT_EQ("left alone", scene.read("other.doc"));
    }
}

// A taken name, under any letter case, is never replaced; the error box gives the path with
// backslashes, and the batch goes on.
TEST(WindowsCommands, TakenNameUnderAnyCaseIsNeverReplaced) {
    Scene scene;
    scene.file("a.txt", "A");
    scene.file("A.BAK", "taken");
    scene.file("b.txt", "B");
    CommandWindow window(scene.folder());
    window.select({"a.txt", "b.txt"});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak"))
        .then(ModalDriver::clickButton("OK"))
        .then(ModalDriver::clickButton("OK"));
    window.pressChange();
    expectBoxes(driver, {dialogBox(), confirmBox(true), errorBox(QString::fromStdString(scene.folder() + "\\a.txt"))});
    EXPECT_EQ(scene.read("a.txt"), "A");
    EXPECT_EQ(scene.read("A.BAK"), "taken");
    EXPECT_EQ(scene.read("b.bak"), "B");
}

// Only the letter case of the extension changes: the file gets the new spelling.
TEST(WindowsCommands, CaseOnlyChangeTakesTheNewSpelling) {
    Scene scene;
    scene.file("photo.JPG", "P");
    CommandWindow window(scene.folder());
    window.select({"photo.JPG"});
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("jpg")).then(ModalDriver::clickButton("OK"));
    window.pressChange();
    expectBoxes(driver, {dialogBox(), confirmBox(true)});
    EXPECT_EQ(Names{"photo.jpg"}, scene.names());
    EXPECT_EQ("P", scene.read("photo.jpg"));
}

}  // namespace
