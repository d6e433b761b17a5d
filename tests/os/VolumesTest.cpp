// The drive list from the mount table, and the volume a folder lies on.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "os/MountInfo_posix.h"
#include "os/Volumes.h"

namespace os {

// Found by argument lookup, so they live beside Volume.
bool operator==(const Volume& a, const Volume& b) {
    // EXPECT_EQ on whole lists compares them element by element with this, so the number of
    // volumes and their order count as well as these three fields.
    return a.mountPoint == b.mountPoint && a.kind == b.kind && a.volumeText == b.volumeText;
}

// The kind is printed as its number, and the quotes make an empty text visible in a failure
// message.
void PrintTo(const Volume& v, std::ostream* out) {
    *out << "{" << v.mountPoint << ", kind " << static_cast<int>(v.kind) << ", \"" << v.volumeText << "\"}";
}

}  // namespace os

namespace {

using os::Volume;
using os::VolumeKind;

// Answers from fixed tables instead of the machine's devices, so the expected kinds and labels are
// the same wherever the tests run. A device in neither table is not removable and has no label.
class FakeProbe : public os::VolumeProbe {
public:
    bool isRemovable(const std::string& device) const override { return removable.count(device) > 0; }
    std::string labelOf(const std::string& device) const override {
        // find() and not operator[], which would insert a missing device and cannot be called in a
        // const method. The empty string for an unknown device ends up as "[]" in the list, as for
        // /dev/sda6 in diskWithoutLabel.
        auto it = labels.find(device);
        return it == labels.end() ? std::string() : it->second;
    }
    // /dev/sdb1 has a label below as well, yet removableStick expects an empty text: that row
    // fails if the label of a removable volume gets into the list.
    std::set<std::string> removable{"/dev/sdb1"};
    std::map<std::string, std::string> labels{{"/dev/sda1", "root"},
                                              {"/dev/sda3", "Data Disk"},
                                              {"/dev/sr0", "DVD_2024"},
                                              {"/dev/sdb1", "STICK"},
                                              {"/dev/sda5", "second"}};
};

// Mount 22 on device 8:1, which the rows build on: most name 22 as their parent, and bindMount and
// rootMountedAgain add nothing because they show 8:1 again. The closing newline is needed, since a
// row's text is appended directly.
const std::string RootLine = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n";

struct LineCase {
    const char* label;
    // A row may also hold several lines joined by newlines. The last one goes without, because the
    // test appends it; emptyLine thus gives a blank line after the root's.
    std::string line;           // one line besides the root's
    // Written in the order of the mount points, not of the table, since the lists are compared in
    // order: twoSubvolumesOfOneBtrfs has /data before /home although /home is mounted first. Which
    // mount point stands for a volume is still decided by the table, so diskMountedTwice keeps
    // /zzz and not /aaa.
    std::vector<Volume> extra;  // what it adds to the list besides "/"
};

// clang-format off
const LineCase Lines[] = {
    {"ext4OnDisk", "30 22 8:3 / /data rw - ext4 /dev/sda3 rw", {{"/data", VolumeKind::Fixed, "[Data Disk]"}}},
    {"diskWithoutLabel", "30 22 8:6 / /data rw - xfs /dev/sda6 rw", {{"/data", VolumeKind::Fixed, "[]"}}},
    {"removableStick", "30 22 8:17 / /media/usb rw,nosuid shared:5 - vfat /dev/sdb1 rw,uid=1000",
     {{"/media/usb", VolumeKind::Removable, ""}}},
    {"bindMount", "31 22 8:1 /home/user/share /srv/share rw shared:1 - ext4 /dev/sda1 rw", {}},
    {"btrfsSubvolume", "32 22 0:33 /@home /home rw shared:2 - btrfs /dev/sda3 rw,ssd,subvolid=257,subvol=/@home",
     {{"/home", VolumeKind::Fixed, "[Data Disk]"}}},
    {"btrfsBindOfSubfolder", "32 22 0:33 /@home/x /srv/x rw - btrfs /dev/sda3 rw,subvolid=257,subvol=/@home", {}},
    {"tmpfsUnderRun", "33 22 0:40 / /run/user/1000 rw,nosuid - tmpfs tmpfs rw,size=100k", {}},
    {"tmpfsUnderDev", "33 22 0:41 / /dev/shm rw - tmpfs tmpfs rw", {}},
    {"tmpfsOnMnt", "34 22 0:42 / /mnt/ram rw - tmpfs tmpfs rw", {{"/mnt/ram", VolumeKind::Ram, "[]"}}},
    {"ramfs", "34 22 0:42 / /scratch rw - ramfs none rw", {{"/scratch", VolumeKind::Ram, "[]"}}},
    {"tmpfsNamedLikeRun", "34 22 0:42 / /runner rw - tmpfs tmpfs rw", {{"/runner", VolumeKind::Ram, "[]"}}},
    {"nfs", "35 22 0:43 / /mnt/nfs rw - nfs4 server:/export/home rw,vers=4.2",
     {{"/mnt/nfs", VolumeKind::Network, "server:/export/home"}}},
    {"cifs", "35 22 0:44 / /mnt/win rw - cifs //nas/share rw", {{"/mnt/win", VolumeKind::Network, "//nas/share"}}},
    {"sshfs", "36 22 0:45 / /mnt/ssh rw,nosuid - fuse.sshfs user@host:/home/user rw,user_id=1000",
     {{"/mnt/ssh", VolumeKind::Network, "user@host:/home/user"}}},
    // fusefat names itself as the source, whether it serves an image or a device.
    {"fusefat", "36 22 0:46 / /media/fat rw,nosuid,nodev - fuse.fusefat fusefat rw,user_id=0,group_id=0",
     {{"/media/fat", VolumeKind::Fixed, "[]"}}},
    {"exfatOnLoopDevice", "36 22 0:47 / /media/exfat rw - fuseblk /dev/loop3 rw,user_id=0",
     {{"/media/exfat", VolumeKind::Fixed, "[]"}}},
    {"cdrom", "37 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro",
     {{"/media/cdrom", VolumeKind::CdRom, "[DVD_2024]"}}},
    {"udf", "37 22 11:0 / /media/dvd ro - udf /dev/sr1 ro", {{"/media/dvd", VolumeKind::CdRom, "[]"}}},
    {"proc", "38 22 0:5 / /proc rw - proc proc rw", {}},
    {"sysfs", "39 22 0:20 / /sys rw - sysfs sysfs rw", {}},
    {"cgroup", "40 39 0:25 / /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu", {}},
    {"cgroup2", "40 39 0:26 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw", {}},
    {"devpts", "41 22 0:24 / /dev/pts rw - devpts devpts rw", {}},
    {"overlayElsewhere", "42 22 0:50 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw,lowerdir=/a", {}},
    {"snapImage", "43 22 7:1 / /snap/core22/1122 ro,nodev - squashfs /dev/loop1 ro", {}},
    {"autofs", "44 22 0:51 / /misc rw - autofs systemd-1 rw,fd=29", {}},
    {"gvfs", "45 22 0:52 / /home/u/.gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw", {}},
    {"spaceInMountPoint", "46 22 8:3 / /mnt/my\\040disk rw - ext4 /dev/sda3 rw",
     {{"/mnt/my disk", VolumeKind::Fixed, "[Data Disk]"}}},
    {"tabAndBackslashInMountPoint", "46 22 8:3 / /mnt/a\\011b\\134c rw - ext4 /dev/sda3 rw",
     {{"/mnt/a\tb\\c", VolumeKind::Fixed, "[Data Disk]"}}},
    {"escapedRemoteSource", "47 22 0:43 / /mnt/share rw - cifs //nas/my\\040share rw",
     {{"/mnt/share", VolumeKind::Network, "//nas/my share"}}},
    {"severalOptionalFields", "48 22 8:3 / /data rw shared:7 master:3 propagate_from:2 - ext4 /dev/sda3 rw",
     {{"/data", VolumeKind::Fixed, "[Data Disk]"}}},
    {"truncatedLine", "49 22 8:3 / /data rw -", {}},
    // Under the kernel's and the running system's folders, at any depth.
    {"diskUnderSys", "50 22 8:6 / /sys/kernel/x rw - ext4 /dev/sda6 rw", {}},
    {"tmpfsDeepUnderProc", "50 22 0:70 / /proc/driver/x rw - tmpfs tmpfs rw", {}},
    {"stickUnderRunMedia", "51 22 8:17 / /run/media/u/STICK rw - vfat /dev/sdb1 rw",
     {{"/run/media/u/STICK", VolumeKind::Removable, ""}}},
    {"shareUnderRunUser", "52 22 0:71 / /run/user/1000/net rw - cifs //nas/x rw",
     {{"/run/user/1000/net", VolumeKind::Network, "//nas/x"}}},
    // The same folders of a chroot or a container's tree, which has its own proc, sys and dev.
    {"chrootSystemFolders",
     "60 22 8:3 / /srv/c rw - ext4 /dev/sda3 rw\n"
     "61 60 0:80 / /srv/c/proc rw - proc proc rw\n"
     "62 60 0:20 / /srv/c/sys rw - sysfs sysfs rw\n"
     "63 62 0:81 / /srv/c/sys/fs/cgroup rw - tmpfs tmpfs rw\n"
     "64 60 0:82 / /srv/c/dev rw - devtmpfs udev rw\n"
     "65 64 0:83 / /srv/c/dev/shm rw - tmpfs tmpfs rw\n"
     "66 60 0:84 / /srv/c/run rw - tmpfs tmpfs rw\n"
     "67 60 8:5 / /srv/c/home rw - ext4 /dev/sda5 rw\n"
     "68 60 0:85 / /srv/c/tmp rw - tmpfs tmpfs rw",
     {{"/srv/c", VolumeKind::Fixed, "[Data Disk]"}, {"/srv/c/home", VolumeKind::Fixed, "[second]"},
      {"/srv/c/tmp", VolumeKind::Ram, "[]"}}},
    {"folderNamedSysOutsideASystemTree", "69 22 0:86 / /srv/sys rw - tmpfs tmpfs rw",
     {{"/srv/sys", VolumeKind::Ram, "[]"}}},
    // Each volume once, at its first mount point in the table; bind mounts never.
    {"diskMountedTwice",
     "70 22 8:3 / /zzz rw - ext4 /dev/sda3 rw\n"
     "71 22 8:3 / /aaa rw - ext4 /dev/sda3 rw",
     {{"/zzz", VolumeKind::Fixed, "[Data Disk]"}}},
    {"rootMountedAgain", "72 22 8:1 / /mnt/root rw - ext4 /dev/sda1 rw", {}},
    {"tmpfsMountedTwice",
     "73 22 0:42 / /mnt/ram rw - tmpfs tmpfs rw\n"
     "74 22 0:42 / /srv/ram rw - tmpfs tmpfs rw",
     {{"/mnt/ram", VolumeKind::Ram, "[]"}}},
    {"shareMountedTwice",
     "75 22 0:43 / /mnt/nfs rw - nfs4 server:/export rw\n"
     "76 22 0:43 / /home/u/nfs rw - nfs4 server:/export rw",
     {{"/mnt/nfs", VolumeKind::Network, "server:/export"}}},
    {"bindOfAFolderOfAVolumeMountedLater",
     "77 22 8:3 /photos /srv/photos rw - ext4 /dev/sda3 rw\n"
     "78 22 8:3 / /data rw - ext4 /dev/sda3 rw",
     {{"/data", VolumeKind::Fixed, "[Data Disk]"}}},
    {"twoSubvolumesOfOneBtrfs",
     "79 22 0:33 /@home /home rw - btrfs /dev/sda3 rw,subvolid=257,subvol=/@home\n"
     "80 22 0:33 /@data /data rw - btrfs /dev/sda3 rw,subvolid=258,subvol=/@data\n"
     "81 22 0:33 /@home /srv/home rw - btrfs /dev/sda3 rw,subvolid=257,subvol=/@home",
     {{"/data", VolumeKind::Fixed, "[Data Disk]"}, {"/home", VolumeKind::Fixed, "[Data Disk]"}}},
    {"firstMountHiddenByAnother",
     "82 22 8:3 / /mnt/a rw - ext4 /dev/sda3 rw\n"
     "83 82 8:5 / /mnt/a rw - ext4 /dev/sda5 rw\n"
     "84 22 8:3 / /mnt/b rw - ext4 /dev/sda3 rw",
     {{"/mnt/a", VolumeKind::Fixed, "[second]"}, {"/mnt/b", VolumeKind::Fixed, "[Data Disk]"}}},
    {"emptyLine", "", {}},
};
// clang-format on

void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.label;
}

// Holds no state; the probe and both lists are made anew for each row.
class VolumeLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(VolumeLines, AddWhatAUserBrowses) {
    FakeProbe probe;
    // The root comes first in every row, because "/" sorts before any longer path. Its text is the
    // label the probe has for /dev/sda1, so a row with an empty extra still checks that its line
    // leaves the root as it was.
    std::vector<Volume> expected{{"/", VolumeKind::Fixed, "[root]"}};
    expected.insert(expected.end(), GetParam().extra.begin(), GetParam().extra.end());
    EXPECT_EQ(expected, os::volumesFromMountInfo(RootLine + GetParam().line + "\n", probe));
}

// The labels go into the test names, so each must be unique and keep to letters, digits and
// underscores; ext4OnDisk fits, a mount point would not.
INSTANTIATE_TEST_SUITE_P(MountInfo, VolumeLines, ::testing::ValuesIn(Lines),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Volumes, OrderedByMountPoint) {
    FakeProbe probe;
    // The root's line stands third on purpose: a list that kept the order of the table would begin
    // with /mnt/nfs.
    const std::string text =
        "30 22 0:43 / /mnt/nfs rw - nfs srv:/x rw\n"
        "31 22 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
        + RootLine + "32 22 8:3 / /data rw - ext4 /dev/sda3 rw\n";
    std::vector<std::string> order;
    for (const auto& v : os::volumesFromMountInfo(text, probe)) order.push_back(v.mountPoint);
    // /media/usb comes before /mnt/nfs because the paths first differ at the second letter, and e
    // sorts before n.
    EXPECT_EQ((std::vector<std::string>{"/", "/data", "/media/usb", "/mnt/nfs"}), order);
}

TEST(Volumes, LaterMountOnTheSamePointHidesTheEarlier) {
    FakeProbe probe;
    // Mount 42 names 41 as its parent and has the same mount point, so it lies on top. The probe
    // knows no label for /dev/sda4 but has "second" for /dev/sda5, so the text tells which of the
    // two was kept.
    const std::string text = RootLine + "41 22 8:4 / /mnt/twice rw - ext4 /dev/sda4 rw\n"
                                         "42 41 8:5 / /mnt/twice rw - ext4 /dev/sda5 rw\n";
    std::vector<Volume> expected{{"/", VolumeKind::Fixed, "[root]"}, {"/mnt/twice", VolumeKind::Fixed, "[second]"}};
    EXPECT_EQ(expected, os::volumesFromMountInfo(text, probe));
}

TEST(Volumes, HiddenByAPseudoMountIsGone) {
    FakeProbe probe;
    // An autofs mount is not listed itself but still covers the disk below it. Hiding therefore
    // has to be worked out before such mounts are dropped; in the other order /dev/sda4 would come
    // back at /mnt/x with the text "[]".
    const std::string text = RootLine + "41 22 8:4 / /mnt/x rw - ext4 /dev/sda4 rw\n"
                                         "42 41 0:60 / /mnt/x rw - autofs systemd-1 rw\n";
    EXPECT_EQ((std::vector<Volume>{{"/", VolumeKind::Fixed, "[root]"}}), os::volumesFromMountInfo(text, probe));
}

// The rules that leave mounts out do not apply to "/": an overlay is dropped elsewhere, as in
// overlayElsewhere, and a mount of a subfolder such as /rootfs would count as a bind mount, yet
// both stay in the list here.
TEST(Volumes, RootIsKeptWhateverItIs) {
    FakeProbe probe;
    struct Case {
        std::string text;
        Volume root;
    };
    // The last two tables have no line for "/" at all. The list must then still hold a fixed root
    // without a label, so that a caller finds one even when the table is empty, while the /proc
    // line adds nothing.
    const Case cases[] = {
        {"1 0 0:30 / / rw - overlay overlay rw,lowerdir=/l,upperdir=/u\n", {"/", VolumeKind::Fixed, "[]"}},
        {"1 0 0:30 /rootfs / rw - ext4 /dev/sda1 rw\n", {"/", VolumeKind::Fixed, "[root]"}},
        {"1 0 0:30 / / rw - tmpfs rootfs rw\n", {"/", VolumeKind::Ram, "[]"}},
        {"1 0 0:30 / / rw - nfs srv:/root rw\n", {"/", VolumeKind::Network, "srv:/root"}},
        {"", {"/", VolumeKind::Fixed, "[]"}},
        {"21 27 0:20 / /proc rw - proc proc rw\n", {"/", VolumeKind::Fixed, "[]"}},
    };
    for (const Case& c : cases) {
        auto volumes = os::volumesFromMountInfo(c.text, probe);
        // Must stop the test on a wrong count, since the next line reads volumes[0], which does
        // not exist in an empty list.
        ASSERT_EQ(1u, volumes.size()) << c.text;
        EXPECT_EQ(c.root, volumes[0]) << c.text;
    }
}

TEST(Volumes, EntryText) {
    EXPECT_EQ("/ [root]", os::volumeEntryText({"/", VolumeKind::Fixed, "[root]"}));
    // An empty text adds no space after the mount point, whereas the "[]" of a volume without a
    // label is shown, as for /mnt/ram below.
    EXPECT_EQ("/media/usb", os::volumeEntryText({"/media/usb", VolumeKind::Removable, ""}));
    EXPECT_EQ("/mnt/nfs srv:/x", os::volumeEntryText({"/mnt/nfs", VolumeKind::Network, "srv:/x"}));
    EXPECT_EQ("/mnt/ram []", os::volumeEntryText({"/mnt/ram", VolumeKind::Ram, "[]"}));
    // Labels and remote names in lower case, the mount point as it is.
    EXPECT_EQ("/media/USB [backup 写真 ｄａｔａ]",
              os::volumeEntryText({"/media/USB", VolumeKind::Fixed, "[Backup 写真 ＤＡＴＡ]"}));
    // Ö has to become ö, so lower-casing only the ASCII letters would not do; NFS in the mount
    // point keeps its capitals.
    EXPECT_EQ("/mnt/NFS server:/export/öffentlich",
              os::volumeEntryText({"/mnt/NFS", VolumeKind::Network, "Server:/Export/Öffentlich"}));
}

TEST(Volumes, VolumeOfFolderByWholePathComponents) {
    // Kind and text are the same for all four, so only the mount points can decide. /mnt/a/b lies
    // inside /mnt/a, which makes the longest match matter: /mnt/a/b/c/d fits entries 0, 2 and 3,
    // and 3 is wanted.
    const std::vector<Volume> volumes{{"/", VolumeKind::Fixed, ""},
                                      {"/home", VolumeKind::Fixed, ""},
                                      {"/mnt/a", VolumeKind::Fixed, ""},
                                      {"/mnt/a/b", VolumeKind::Fixed, ""}};
    struct Case {
        std::string folder;
        // Index into the list above, or -1 when no volume holds the folder. A mount point counts
        // only if the folder ends there or goes on with a slash: /mnt/a/bc begins with the text of
        // /mnt/a/b, but the next character is c, so the answer is 2. A relative or empty path
        // gives -1 even though the list has a root.
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"/", 0},          {"/etc", 0},          {"/home", 1},   {"/home/u/x", 1}, {"/homework", 0},
        {"/mnt/a", 2},     {"/mnt/ab", 0},       {"/mnt/a/b", 3}, {"/mnt/a/bc", 2}, {"/mnt/a/b/c/d", 3},
        {"relative", -1}, {"", -1},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(c.expected, os::volumeOfFolder(volumes, c.folder)) << c.folder;

    // Without a root in the list nothing catches the remaining paths, so /etc has no volume, while
    // /mnt/x still finds entry 0.
    const std::vector<Volume> noRoot{{"/mnt", VolumeKind::Fixed, ""}};
    EXPECT_EQ(-1, os::volumeOfFolder(noRoot, "/etc"));
    EXPECT_EQ(0, os::volumeOfFolder(noRoot, "/mnt/x"));
}

TEST(Volumes, ThisMachineListsRootAndNoPseudoFileSystems) {
    // Reads the real mount table, so the test can only ask for what holds on every machine, not
    // for particular disks or labels.
    auto volumes = os::listVolumes();
    int roots = 0;
    for (const auto& v : volumes) {
        if (v.mountPoint == "/") ++roots;
        // The slash is added before comparing so that a folder such as /devel is not taken for one
        // under /dev. /run is not among the three, because sticks and shares mounted below it do
        // belong in the list, as stickUnderRunMedia shows.
        for (const char* pseudo : {"/proc", "/sys", "/dev"})
            EXPECT_FALSE(v.mountPoint == pseudo || v.mountPoint.starts_with(std::string(pseudo) + "/")) << v.mountPoint;
    }
    EXPECT_EQ(1, roots);
    // Whether or not /tmp is a mount of its own, the root holds it, so an index must be found.
    EXPECT_GE(os::volumeOfFolder(volumes, "/tmp"), 0);
}

}  // namespace
