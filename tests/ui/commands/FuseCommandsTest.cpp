// The commands on real exFAT and FAT volumes (case-insensitive, served through FUSE), where
// the machine allows mounting them: needs root, FUSE, exfat-fuse with a loop device, fusefat.
#include <gtest/gtest.h>

#include <fstream>

#include "CommandWindow.h"
#include "core/Texts.h"
#include "FuseVolume.h"
#include "ModalDriver.h"
#include "MountNamespace.h"
#include "TempDir.h"

namespace {

void write(const std::string& path, const std::string& content) {
    // The stream closes when the function returns, so the content is written out before a command
    // looks at the file.
    std::ofstream f(path, std::ios::binary);
    f << content;
}

// The parameter picks the file system, so the same test body runs once for each kind of volume.
class CommandsOnFuse : public ::testing::TestWithParam<FuseVolume::Kind> {};

TEST_P(CommandsOnFuse, CaseOnlyChangeAndTakenTargets) {
    const char* kind = FuseVolume::name(GetParam());
    // Comes before the mount, so that the mount is made in the namespace entered here. A non-empty
    // answer is the reason to skip, and mount() reports in the same way.
    std::string why = enterPrivateMountNamespace();
    if (!why.empty()) GTEST_SKIP() << "no " << kind << " volume on this machine: " << why;
    TempDir dir;
    // Must come after dir: locals are destroyed in reverse order, so the volume goes before the
    // directory it was given.
    FuseVolume volume(GetParam(), dir);
    why = volume.mount();
    if (!why.empty()) GTEST_SKIP() << "no " << kind << " volume on this machine: " << why;
    const std::string& root = volume.path();
    write(root + "/a.JPG", "jpeg bytes");
    write(root + "/b.txt", "b text");
    write(root + "/B.BAK", "other file");
    write(root + "/c.txt", "c text");
    write(root + "/C.TXT.BAK", "another file");

    using Names = std::vector<std::string>;
    {
        CommandWindow window(root);
        window.select({"a.JPG"});
        ModalDriver driver;
        // a.JPG to a.jpg is a change of case only, so the existing entry found under the new name
        // is the source itself and the command must succeed.
        driver.then(ModalDriver::typeAndEnter("jpg")).then(ModalDriver::pressEnter());
        window.pressChange();
        EXPECT_EQ(driver.seen().size(), 2u);  // dialog and confirmation, no error box
        for (std::size_t i = 2; i < driver.seen().size(); ++i)
            ADD_FAILURE() << "unexpected box: " << driver.seen()[i].text.toStdString();
        EXPECT_EQ(namesIn(root), (Names{"B.BAK", "C.TXT.BAK", "a.jpg", "b.txt", "c.txt"}));
        EXPECT_EQ(contentOf(root + "/a.jpg"), "jpeg bytes");
    }
    // b.txt would become b.bak and c.txt would become c.txt.bak. Both names are taken by files in
    // capitals, which must keep their content.
    for (bool change : {true, false}) {
        SCOPED_TRACE(change ? "Change b.txt onto B.BAK" : "Add onto C.TXT.BAK");
        CommandWindow window(root);
        window.select({change ? "b.txt" : "c.txt"});
        ModalDriver driver;
        driver.then(ModalDriver::typeAndEnter("bak")).then(ModalDriver::pressEnter()).then(ModalDriver::pressEnter());
        if (change)
            window.pressChange();
        else
            window.pressAdd();
        // Stops here when the error box is absent, because the next lines read box 2.
        ASSERT_EQ(driver.seen().size(), 3u);
        EXPECT_EQ(driver.seen()[2].title, QString::fromUtf8(texts::ErrorTitle));
        // The message must name the source file with its full path, not the target that was taken.
        EXPECT_EQ(driver.seen()[2].text, failureText(QString::fromStdString(root + (change ? "/b.txt" : "/c.txt"))));
        EXPECT_EQ(namesIn(root), (Names{"B.BAK", "C.TXT.BAK", "a.jpg", "b.txt", "c.txt"}));
        EXPECT_EQ(contentOf(root + "/b.txt"), "b text");
        EXPECT_EQ(contentOf(root + "/B.BAK"), "other file");
        EXPECT_EQ(contentOf(root + "/c.txt"), "c text");
        EXPECT_EQ(contentOf(root + "/C.TXT.BAK"), "another file");
    }
}

// The last argument turns each kind into the suffix of its test name, so results show the file
// system instead of an index. GoogleTest needs these suffixes to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Volumes, CommandsOnFuse, ::testing::Values(FuseVolume::Kind::Exfat, FuseVolume::Kind::Fat),
                         [](const auto& info) { return std::string(FuseVolume::name(info.param)); });

}  // namespace
