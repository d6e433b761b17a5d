// The commands on a real exFAT volume (case-insensitive, served through FUSE), where the
// machine allows mounting one: needs root, a loop device, mkfs.exfat and exfat-fuse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "CommandWindow.h"
#include "ModalDriver.h"
#include "TempDir.h"
#include "core/Texts.h"

namespace {

// Runs a shell command; returns its first line of output and sets ok.
std::string run(const std::string& command, bool& ok) {
    // The sbin directories go first in PATH, since tools such as losetup and mkfs.exfat usually
    // live there and a test runner's own PATH may lack them. Error output is dropped, so callers
    // learn of a failure from ok alone.
    const std::string full = "PATH=/usr/sbin:/sbin:/usr/bin:/bin:$PATH " + command + " 2>/dev/null";
    FILE* pipe = ::popen(full.c_str(), "r");
    if (!pipe) {
        ok = false;
        return {};
    }
    char buf[512] = {};
    std::string out;
    if (std::fgets(buf, sizeof buf, pipe)) out = buf;
    // Reads the rest of the output and drops it. Closing the pipe early could kill a command that
    // is still writing, and its exit status would then look like a failure.
    while (std::fgets(buf, sizeof buf, pipe)) {}
    // pclose waits for the command and returns its status, so ok is true only for a normal exit
    // with code 0.
    ok = ::pclose(pipe) == 0;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A small exFAT volume in an image file inside dir, mounted at dir/vol; unmounted and
// detached again in all cases.
class ExfatVolume {
public:
    explicit ExfatVolume(const TempDir& dir) : image_(dir / "exfat.img"), mountPoint_(dir / "vol") {}
    // Undoes mount() in reverse order: the volume is unmounted before its loop device is detached,
    // and the image goes last. mounted_ and loop_ record how far mount() got, so this also cleans
    // up after a mount() that stopped halfway.
    ~ExfatVolume() {
        bool ok = true;
        if (mounted_) {
            run("umount '" + mountPoint_ + "'", ok);
            // A busy volume refuses the plain unmount. The lazy one takes it out of the directory
            // tree at once and finishes when its last user is gone.
            if (!ok) run("umount -l '" + mountPoint_ + "'", ok);
        }
        if (!loop_.empty()) run("losetup -d " + loop_, ok);
        ::unlink(image_.c_str());
    }

    // Empty when mounted, else why not.
    std::string mount() {
        if (::geteuid() != 0) return "needs root";
        bool ok = true;
        run("command -v mkfs.exfat", ok);
        if (!ok) return "mkfs.exfat not installed (exfatprogs)";
        {
            // Creates the empty file and closes it at the end of the block, because truncate works
            // only on a file that exists.
            std::ofstream f(image_, std::ios::binary);
        }
        // 16 << 20 is 16,777,216 bytes, or 16 MiB. The size must be set before mkfs.exfat and
        // losetup look at the file.
        if (::truncate(image_.c_str(), 16 << 20) != 0) return "cannot make the image file";
        run("mkfs.exfat '" + image_ + "'", ok);
        if (!ok) return "mkfs.exfat failed";
        // With --show, losetup prints the device it picked, and run() returns that line without
        // its newline, ready for use in the later commands.
        loop_ = run("losetup -f --show '" + image_ + "'", ok);
        if (!ok || loop_.empty()) {
            // Leaves loop_ empty after a failure, so the destructor does not try to detach a
            // device that was never attached.
            loop_.clear();
            return "no loop device available";
        }
        run("mkdir -p '" + mountPoint_ + "'", ok);
        run("mount -t exfat " + loop_ + " '" + mountPoint_ + "'", ok);
        // The second way to mount is tried only when the first fails, and ok then holds the result
        // of the last attempt.
        if (!ok) run("mount.exfat-fuse " + loop_ + " '" + mountPoint_ + "'", ok);
        if (!ok) return "neither the kernel's exfat nor exfat-fuse could mount the volume";
        mounted_ = true;
        return {};
    }

    const std::string& path() const { return mountPoint_; }

private:
    std::string image_;
    std::string mountPoint_;
    std::string loop_;
    bool mounted_ = false;
};

void write(const std::string& path, const std::string& content) {
    std::ofstream f(path, std::ios::binary);
    f << content;
}

TEST(CommandsExfat, CaseOnlyChangeAndTakenTargets) {
    TempDir dir;
    // Declared after dir and so destroyed before it: the volume is unmounted before the temporary
    // directory around it goes away.
    ExfatVolume volume(dir);
    const std::string why = volume.mount();
    if (!why.empty()) GTEST_SKIP() << "no exFAT volume on this machine: " << why;
    const std::string& root = volume.path();
    write(root + "/a.JPG", "jpeg bytes");
    write(root + "/b.txt", "b text");
    // On this volume B.BAK also answers to b.bak, the name that b.txt would get from the extension
    // bak. C.TXT.BAK blocks c.txt.bak in the same way.
    write(root + "/B.BAK", "other file");
    write(root + "/c.txt", "c text");
    write(root + "/C.TXT.BAK", "another file");

    using Names = std::vector<std::string>;
    {
        CommandWindow window(root);
        window.select({"a.JPG"});
        ModalDriver driver;
        // Turning a.JPG into a.jpg changes only the case. The target name already resolves to the
        // source file itself, which must not count as taken.
        driver.then(ModalDriver::typeAndEnter("jpg")).then(ModalDriver::pressEnter());
        window.pressChange();
        EXPECT_EQ(driver.seen().size(), 2u);  // dialog and confirmation, no error box
        // Boxes 0 and 1 are the expected ones. Any further box is reported with its text, which
        // tells more than the wrong count above.
        for (std::size_t i = 2; i < driver.seen().size(); ++i)
            ADD_FAILURE() << "unexpected box: " << driver.seen()[i].text.toStdString();
        EXPECT_EQ(namesIn(root), (Names{"B.BAK", "C.TXT.BAK", "a.jpg", "b.txt", "c.txt"}));
        EXPECT_EQ(contentOf(root + "/a.jpg"), "jpeg bytes");
    }
    // The first round changes b.txt to b.bak, the second adds to c.txt to get c.txt.bak. Both
    // targets exist in capitals, so both must end in an error box with every file untouched.
    for (bool change : {true, false}) {
        SCOPED_TRACE(change ? "Change b.txt onto B.BAK" : "Add onto C.TXT.BAK");
        CommandWindow window(root);
        window.select({change ? "b.txt" : "c.txt"});
        ModalDriver driver;
        driver.then(ModalDriver::typeAndEnter("bak"))
            .then(ModalDriver::pressEnter())
            .then(ModalDriver::pressEnter());
        if (change) window.pressChange();
        else window.pressAdd();
        // An ASSERT, since the lines below index box 2 and must not run when there are fewer
        // boxes.
        ASSERT_EQ(driver.seen().size(), 3u);
        EXPECT_EQ(driver.seen()[2].title, QString::fromUtf8(texts::ErrorTitle));
        EXPECT_EQ(driver.seen()[2].text,
                  failureText(QString::fromStdString(root + (change ? "/b.txt" : "/c.txt"))));
        EXPECT_EQ(namesIn(root), (Names{"B.BAK", "C.TXT.BAK", "a.jpg", "b.txt", "c.txt"}));
        EXPECT_EQ(contentOf(root + "/b.txt"), "b text");
        EXPECT_EQ(contentOf(root + "/B.BAK"), "other file");
        EXPECT_EQ(contentOf(root + "/c.txt"), "c text");
        EXPECT_EQ(contentOf(root + "/C.TXT.BAK"), "another file");
    }
}

} // namespace
