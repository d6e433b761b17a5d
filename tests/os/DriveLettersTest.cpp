// The drive list of a system with drive letters, from what the drive calls answer.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "os/DriveLetters.h"
#include "TempDir.h"

namespace {

using os::Volume;
using os::VolumeKind;

// Answers from tables; records which drives were touched.
class FakeDrives : public os::DriveProbe {
public:
    // Unlike the two look-ups below, this one leaves touched alone, so asking a removable drive
    // for its kind does not count as touching it. A root missing from the table has no kind.
    std::optional<VolumeKind> kindOf(const std::string& root) const override {
        auto it = kinds.find(root);
        return it == kinds.end() ? std::nullopt : std::optional(it->second);
    }
    // The root is recorded before the look-up, so a query that finds nothing still counts as a
    // touch. No value means the label could not be read, which differs from an empty label.
    std::optional<std::string> labelOf(const std::string& root) const override {
        touched.insert(root);
        auto it = labels.find(root);
        return it == labels.end() ? std::nullopt : std::optional(it->second);
    }
    // The key here is the drive without its backslash, "D:", while kinds and labels are keyed by
    // the root, "D:\".
    std::optional<std::string> remoteNameOf(const std::string& drive) const override {
        touched.insert(drive);
        auto it = remotes.find(drive);
        return it == remotes.end() ? std::nullopt : std::optional(it->second);
    }

    std::map<std::string, VolumeKind> kinds;
    std::map<std::string, std::string> labels;
    std::map<std::string, std::string> remotes;
    // Mutable because the probe's methods are const yet have to record their calls.
    mutable std::set<std::string> touched;
};

struct DriveCase {
    const char* label;
    VolumeKind kind;
    std::optional<std::string> volumeLabel;
    std::optional<std::string> remote;
    std::string entryText;  // empty: not listed
};

// An empty label and an unreadable one both end as "[]". A network drive shows its remote name
// even when it has a label, and falls back to the bracketed label without one. Lower case reaches
// beyond ASCII, to full-width letters.
const DriveCase Drives[] = {
    {"fixed", VolumeKind::Fixed, "system", std::nullopt, "d: [system]"},
    {"fixedWithoutLabel", VolumeKind::Fixed, "", std::nullopt, "d: []"},
    {"fixedLabelUnreadable", VolumeKind::Fixed, std::nullopt, std::nullopt, "d: []"},
    {"cdromWithoutMedium", VolumeKind::CdRom, std::nullopt, std::nullopt, "d: []"},
    {"cdrom", VolumeKind::CdRom, "dvd_2024", std::nullopt, "d: [dvd_2024]"},
    {"ramDisk", VolumeKind::Ram, "ram", std::nullopt, "d: [ram]"},
    {"removableIsNotTouched", VolumeKind::Removable, "stick", std::nullopt, "d:"},
    {"networkByRemoteName", VolumeKind::Network, "share", "\\\\server\\share", "d: \\\\server\\share"},
    {"labelInLowerCase", VolumeKind::Fixed, "SYSTEM Ｄｉｓｋ", std::nullopt, "d: [system ｄｉｓｋ]"},
    {"remoteNameInLowerCase", VolumeKind::Network, "share", "\\\\SERVER\\Share", "d: \\\\server\\share"},
    {"networkWithoutRemoteName", VolumeKind::Network, "share", std::nullopt, "d: [share]"},
    {"networkWithNeither", VolumeKind::Network, std::nullopt, std::nullopt, "d: []"},
};

// Found by GoogleTest through argument-dependent look-up, so a failure shows the label instead of
// the raw bytes of the struct.
void PrintTo(const DriveCase& c, std::ostream* out) {
    *out << c.label;
}

class DriveEntries : public ::testing::TestWithParam<DriveCase> {};

TEST_P(DriveEntries, TextByKind) {
    const DriveCase& c = GetParam();
    FakeDrives drives;
    drives.kinds["D:\\"] = c.kind;
    // A missing value adds no key, which is how the fake comes to answer nullopt.
    if (c.volumeLabel) drives.labels["D:\\"] = *c.volumeLabel;
    if (c.remote) drives.remotes["D:"] = *c.remote;
    const std::vector<Volume> volumes = os::volumesFromDrives({"D:\\"}, drives);
    ASSERT_EQ(1u, volumes.size());
    EXPECT_EQ("D:\\", volumes[0].mountPoint);
    EXPECT_EQ(c.kind, volumes[0].kind);
    EXPECT_EQ(c.entryText, os::driveEntryText(volumes[0]));
    // The row gives this drive the label "stick", so the untouched set shows that the label was
    // never asked for, not merely that none was found.
    if (c.kind == VolumeKind::Removable) {
        EXPECT_TRUE(drives.touched.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Drives, DriveEntries, ::testing::ValuesIn(Drives),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DriveLetters, LetterOrderAndUnknownKindsLeftOut) {
    FakeDrives drives;
    drives.kinds = {{"C:\\", VolumeKind::Fixed}, {"A:\\", VolumeKind::Removable}, {"z:\\", VolumeKind::Network}};
    // "Q:\" has no known kind (no root folder, unknown type): not listed.
    const std::vector<Volume> volumes = os::volumesFromDrives({"z:\\", "Q:\\", "C:\\", "A:\\", "bad"}, drives);
    std::vector<std::string> texts;
    for (const Volume& v : volumes) texts.push_back(os::driveEntryText(v));
    // The input order z, Q, C, A becomes a, c, z; "bad" drops out like Q, having no kind in the
    // table.
    EXPECT_EQ((std::vector<std::string>{"a:", "c: []", "z: []"}), texts);
}

TEST(DriveLetters, FolderBelongsToTheDriveOfItsLetter) {
    const std::vector<Volume> volumes{{"A:\\", VolumeKind::Removable, ""}, {"C:\\", VolumeKind::Fixed, "[]"}};
    struct Case {
        std::string folder;
        int drive;
    };
    // The result is an index into volumes, matched without regard to case: "c:\work" gives 1. A
    // share path, an unlisted letter and an empty path give -1.
    for (const Case& c : {Case{"C:\\", 1}, Case{"c:\\work", 1}, Case{"a:\\", 0}, Case{"D:\\x", -1},
                          Case{"\\\\server\\share", -1}, Case{"", -1}})
        EXPECT_EQ(c.drive, os::driveOfFolder(volumes, c.folder)) << c.folder;
}

// The drives of the machine the test runs on: its temp folder lies on one of them.
TEST(Volumes, TheTempFoldersVolumeIsListed) {
    TempDir dir;
    const std::vector<Volume> volumes = os::listVolumes();
    const int index = os::volumeOfFolder(volumes, dir.path());
    // Must stop the test here: -1 cast to size_t would index far outside the vector.
    ASSERT_GE(index, 0) << dir.path();
    const Volume& volume = volumes[static_cast<size_t>(index)];
    EXPECT_NE(VolumeKind::Removable, volume.kind);
    const std::string text = os::volumeEntryText(volume);
    if (thisSystem() == System::Windows) {
        // "c: [label]", the letter in lower case
        ASSERT_GE(text.size(), 5u) << text;
        // Setting bit 0x20 lowers an ASCII letter: 'C' (0x43) becomes 'c' (0x63).
        EXPECT_EQ(static_cast<char>(dir.path()[0] | 0x20), text[0]) << text;
        EXPECT_EQ(": [", text.substr(1, 3)) << text;
        EXPECT_EQ(']', text.back()) << text;
    } else {
        // With a start position of 0, rfind can match only at the front, so this checks that the
        // text begins with the mount point.
        EXPECT_EQ(0u, text.rfind(volume.mountPoint, 0)) << text;
    }
}

}  // namespace
