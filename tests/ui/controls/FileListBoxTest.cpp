// The file list on real folders: what a listing takes in, its order, the mask, Reread and
// the failures of a listing.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCollator>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppError.h"
#include "HeapInUse.h"
#include "names/NameCodec.h"
#include "TempDir.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/NameOrder.h"

namespace {

using Names = std::vector<std::string>;

// Copies the rows from top to bottom through count() and name(), so the result keeps the list's
// own order and its repeated names. The strings are copies and stay comparable after the list has
// been read again.
Names entriesOf(const TFileListBox& list) {
    Names names;
    for (int i = 0; i < list.count(); ++i) names.emplace_back(list.name(i));
    return names;
}

// A failing getcwd, which includes a path that does not fit the 4096 bytes, gives an empty string,
// and that never equals a folder's path in a comparison.
std::string cwd() {
    char buf[4096];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The target is stored in the link as given, without being looked up, so a relative target counts
// from the link's own folder and may name nothing. The ASSERT leaves only this helper when it
// fails; the calling test is marked as failed but runs on.
void symlinkIn(const TempDir& dir, const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0);
}

// Entering a folder through the list changes the working directory of the whole process, not just
// the list's state. Members are destroyed in reverse order, so the spy goes before the list whose
// model it watches, then the temporary folder, and guard_ last.
class FileListBoxTest : public ::testing::Test {
protected:
    CwdGuard guard_;
    TempDir dir_;
    TFileListBox list_;
    QSignalSpy listings_{list_.model(), &QAbstractItemModel::modelReset};  // each listing shows anew
};

TEST_F(FileListBoxTest, ListsOnlyVisibleFilesSortedUnderStarDotStar) {
    dir_.touch("plain.txt");
    dir_.touch("noperiod");
    dir_.touch("readonly.txt");
    // A file without any write permission still belongs in the listing.
    ASSERT_EQ(chmod((dir_ / "readonly.txt").c_str(), 0444), 0);
    dir_.touch(".hidden");
    dir_.touch(".hidden.txt");
    dir_.mkdir("folder");
    // The folder here and the pipe below carry names ending in .txt, so only their kind can keep
    // them out, not the way they are spelt.
    dir_.mkdir("folder.txt");
    dir_.mkdir(".hiddenfolder");
    ASSERT_EQ(mkfifo((dir_ / "pipe.txt").c_str(), 0644), 0);
    // A link is judged by what it leads to: link.txt reaches a file and is listed, while the link
    // to nothing and the link to a folder are left out.
    symlinkIn(dir_, "nowhere", "dangling.txt");
    symlinkIn(dir_, "plain.txt", "link.txt");
    symlinkIn(dir_, "folder", "folderlink");

    list_.setDirectory(dir_.path());

    // The name noperiod is expected too: "*.*" takes names without a period.
    EXPECT_EQ(entriesOf(list_), (Names{"link.txt", "noperiod", "plain.txt", "readonly.txt"}));
    EXPECT_EQ(list_.directory(), dir_.path());
    EXPECT_EQ(list_.mask(), "*.*");
    // The listing leaves the process inside the folder, so relative paths used afterwards count
    // from there.
    EXPECT_EQ(cwd(), dir_.path());
}

// The expected names are in row order with repeats. The test of case folding uses the same struct
// but sorts both sides first, so there the order written here does not matter.
struct MaskCase {
    const char* label;
    std::string mask;
    Names expected;
};

// Each pattern between semicolons is matched by itself, and a name gets one row for each pattern
// that takes it. The rows then form one sorted run, not a block per pattern: "*.doc;*.txt" still
// puts A.txt before b.doc. With "*.txt;A*", A.txt matches both patterns and stands twice, while
// "a" comes only from A*.
TEST_F(FileListBoxTest, MasksPickAndOrderTheNames) {
    for (const char* name : {"A.txt", "b.doc", "c.txt", "d.jpg", "a", "notes", "e.txt.bak"}) dir_.touch(name);
    const MaskCase cases[] = {
        {"star dot star", "*.*", {"a", "A.txt", "b.doc", "c.txt", "d.jpg", "e.txt.bak", "notes"}},
        {"star", "*", {"a", "A.txt", "b.doc", "c.txt", "d.jpg", "e.txt.bak", "notes"}},
        {"two kinds in one run", "*.txt;*.doc", {"A.txt", "b.doc", "c.txt"}},
        {"two kinds reversed", "*.doc;*.txt", {"A.txt", "b.doc", "c.txt"}},
        {"matched twice stands twice", "*.txt;A*", {"a", "A.txt", "A.txt", "c.txt"}},
        {"same pattern twice", "*.doc;*.doc", {"b.doc", "b.doc"}},
        {"case ignored", "*.TXT", {"A.txt", "c.txt"}},
        {"question mark", "?.doc", {"b.doc"}},
        {"trailing semicolon", "a;", {"a"}},
        {"plain name", "a", {"a"}},
        {"empty", "", {}},
        {"semicolon alone", ";", {}},
        {"space kept", " *.txt", {}},
        {"no match", "*.zip", {}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The mask of the previous case is still in force during this call; the new one takes
        // effect with setMask below.
        list_.setDirectory(dir_.path());
        list_.setMask(c.mask);
        EXPECT_EQ(list_.mask(), c.mask);
        EXPECT_EQ(entriesOf(list_), c.expected);
    }
}

TEST_F(FileListBoxTest, MasksMatchTheNamesAsShownWithCaseFolded) {
    // The second byte, 0x5c, is also the ASCII backslash, and the two bytes together are one
    // character. A match on bytes would see two characters where the user sees one.
    const std::string sjisHyou = "\x95\x5c.txt";  // 表.txt in Shift-JIS
    for (const std::string& name : {std::string("ａｂｃ.txt"), std::string("ж.txt"), sjisHyou, std::string("x.txt")})
        dir_.touch(name);
    // The list keeps this folder for the whole test, so the cases differ by their mask alone.
    list_.setDirectory(dir_.path());
    const MaskCase cases[] = {
        {"full-width letters", "ＡＢＣ*", {"ａｂｃ.txt"}},
        {"cyrillic", "Ж*", {"ж.txt"}},
        {"shift-jis name as shown", "表*", {sjisHyou}},
        {"one character of a shift-jis name", "?.TXT", {sjisHyou, "x.txt", "ж.txt"}},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.label);
        list_.setMask(c.mask);
        Names listed = entriesOf(list_);
        // Where Cyrillic, Latin and Japanese names stand relative to each other depends on the
        // locale. Sorting both sides by bytes leaves only the question of which names match.
        std::sort(listed.begin(), listed.end());
        Names expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
    }
}

// The folder holds two names, one of them with brackets in it, so that masks with brackets have
// something to meet. The long masks go far beyond the length of a file name.
TEST_F(FileListBoxTest, OddMasksDoNotCrash) {
    dir_.touch("a.txt");
    dir_.touch("[].txt");
    list_.setDirectory(dir_.path());
    for (const std::string& mask : {std::string(10000, 'x'), std::string(10000, '*'), std::string(5000, '?') + "*",
                                    std::string("*?[]"), std::string("[]*"), std::string(3000, ';'),
                                    std::string("*\\*"), std::string("*.*") + std::string(4000, '.')}) {
        list_.setMask(mask);
        EXPECT_EQ(list_.mask(), mask);
        // No mask here has two patterns with text in them, so a name can match once at most and
        // the two files give two rows at most.
        EXPECT_LE(list_.count(), 2);
    }
}

TEST_F(FileListBoxTest, CaseIsIgnoredInOrderAndTiesGoByBytes) {
    for (const char* name : {"C.txt", "b.txt", "a.txt", "A.txt", "B.TXT", "a"}) dir_.touch(name);
    list_.setDirectory(dir_.path());
    // "A.txt" and "a.txt" are equal with case ignored, so their bytes decide: 'A' is 0x41 and goes
    // before 'a', 0x61. The same rule puts B.TXT before b.txt, although b.txt was created first.
    EXPECT_EQ(entriesOf(list_), (Names{"a", "A.txt", "a.txt", "B.TXT", "b.txt", "C.txt"}));

    TempDir accented;
    for (const char* name : {"äc.txt", "Äb.txt", "äa.txt", "ÄA.txt"}) accented.touch(name);
    list_.setDirectory(accented.path());
    // The second letter settles the order between a, b and c whatever the case of the umlaut. Only
    // ÄA.txt and äa.txt tie, and there the UTF-8 byte 0x84 of Ä goes before 0xa4 of ä.
    EXPECT_EQ(entriesOf(list_), (Names{"ÄA.txt", "äa.txt", "Äb.txt", "äc.txt"}));
}

TEST(SortOrder, EqualTextsGoByTheirBytes) {
    // Given in the reverse of the expected order, so that a sort that kept equal keys as they
    // came would show it.
    const std::vector<std::string> names = {"b.txt", "a.TXT", "a.Txt", "A.txt", "A.TXT", "B.TXT"};
    // The views point into names, so names must stay alive and unchanged as long as they are used.
    // nameOrder gives back indexes into them, not strings.
    const std::vector<std::string_view> bytes(names.begin(), names.end());
    Names sorted;
    for (std::uint32_t i : nameOrder(bytes)) sorted.push_back(names[i]);
    // The four spellings of a.txt tie and are ranked by their first differing byte: 'A' before
    // 'a', then 'T' (0x54) before 't' (0x74), then 'X' (0x58) before 'x' (0x78).
    EXPECT_EQ(sorted, (Names{"A.TXT", "A.txt", "a.TXT", "a.Txt", "B.TXT", "b.txt"}));
}

// The keys are made by the list itself; the order must still be the one Qt's collator gives
// with case ignored (names it holds equal going by their bytes), in C as in the user's locale.
TEST(SortOrder, IsTheOrderOfQtsCollatorWithCaseIgnored) {
    // clang-format off
    const std::vector<std::string> names = {
        "é.txt", "è.txt", "e.txt", "E.txt", "ê.txt", "e\xcc\x81.txt",  // accents, one decomposed
        "ファイル.txt", "ﾌｧｲﾙ.txt", "ふぁいる.TXT", "ﾌｧｲﾙ.TXT", "表.txt", "\x95\x5c.txt",  // the last Shift-JIS
        "Ｆ.txt", "ｆ.txt", "f.txt", "10.txt", "9.txt", "_x", "-y", "a b", "a-b", "a_b", "ab", "Ab",
        "ß.txt", "ss.txt", "ж.txt", "Ж.TXT", "a\x01", "a", std::string(300, 'z'), std::string(300, 'Z'),
        // Long names alike for their first words, which differ only further on.
        "議事録 第３四半期 最終版 確認用 めも B.txt", "議事録 第３四半期 最終版 確認用 めも a.txt",
        "議事録 第３四半期 最終版 確認用 めも Ａ.txt", "議事録 第３四半期 最終版 確認用 メモ.txt",
        "議事録 第３四半期 最終版 確認用 めも", "a long common beginning of names, then-b.txt",
        "A LONG COMMON BEGINNING OF NAMES, THEN-A.TXT", "a long common beginning of names, then-a.txt",
        // Short names alike for their first letters, whose bytes go the other way.
        "abcdB", "abcda", "abcdefghijB", "abcdefghija", "abcdefghijklmnopqB", "abcdefghijklmnopqa"};
    const std::vector<std::string_view> bytes(names.begin(), names.end());
    // The reference collator uses the system locale, so the expected order changes with the locale
    // the test runs under instead of being written down.
    QCollator collator{QLocale::system()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::uint32_t> expected(names.size());
    for (std::uint32_t i = 0; i < expected.size(); ++i) expected[i] = i;
    std::sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Names are compared as decoded text. The Shift-JIS and the UTF-8 spelling of 表.txt decode
        // alike and compare as 0, so their bytes decide: 0x95 goes before 0xe8. The byte
        // comparison also gives std::sort a definite order for names the collator holds equal.
        const int c = collator.compare(names::decodeName(names[a]), names::decodeName(names[b]));
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    // clang-format on
    Names want, got;
    for (std::uint32_t i : expected) want.push_back(names[i]);
    // Both orders are turned from indexes into names, so a mismatch is reported in readable names.
    for (std::uint32_t i : nameOrder(bytes)) got.push_back(names[i]);
    EXPECT_EQ(got, want);
}

// A large folder's names are ordered with one slot of key bytes per name beside the order
// itself: the keys' buffer is never grown while it is filled (a copy of it twice the size would
// stand while the old one is still held).
TEST(SortOrder, TakesOneSlotOfKeyBytesPerName) {
    if (QLocale::system().language() == QLocale::C) GTEST_SKIP() << "the C locale keys names of its own";
    constexpr std::size_t Count = 40000;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < Count; ++i)  // long names, whose keys are cut, in pairs alike but for case
        names.push_back(std::to_string(i / 2) + " 議事録 第３四半期 最終版" + (i % 2 ? ".txt" : ".TXT"));
    const std::vector<std::string_view> bytes(names.begin(), names.end());
    // Measured after names and bytes are built, so that their memory is not counted against
    // nameOrder.
    const std::size_t before = heapInUse();
    std::size_t most = before;
    std::size_t asked = 0;
    // This form takes the number of names and a function that gives the name at an index. The
    // function runs during the ordering, which lets the test look at the heap while the keys and
    // the order are both in use.
    const std::vector<std::uint32_t> order = nameOrder(bytes.size(), [&](std::uint32_t i) {
        // The heap is measured at one request in 97, so most is the highest sample and not an
        // exact peak.
        if (++asked % 97 == 0) most = std::max(most, heapInUse());
        return bytes[i];
    });
    ASSERT_EQ(order.size(), Count);
    ASSERT_GT(asked, Count);  // asked again after the keys were made: by the sort, for names alike
    // The bound is 24 bytes of key and two 4-byte indexes for a name, 32 bytes together. For 40000
    // names that makes 1280000 bytes, with 256 KiB added as slack: 1542144 bytes in all.
    EXPECT_LT(most - before, Count * (24 + 2 * sizeof(std::uint32_t)) + (256 << 10));
}

// The order and mask tests also run under real users' locales (see CMakeLists.txt): this
// one fails there when the locale asked for is not installed and C would silently stand in.
TEST(CollationLocale, IsTheOneAskedFor) {
    const char* asked = std::getenv("LC_ALL");
    if (!asked || !*asked) GTEST_SKIP() << "runs only where LC_ALL names a locale";
    // With a null second argument setlocale only reports the collation locale in force and changes
    // nothing. If the one asked for could not be set, this still reads "C" and the comparison
    // fails.
    EXPECT_STREQ(std::setlocale(LC_COLLATE, nullptr), asked);
    // Keeps what stands before the first period, as Qt's locale name has no encoding part:
    // "ja_JP.UTF-8" becomes "ja_JP".
    const std::string language(asked, std::string_view(asked).find('.'));
    EXPECT_EQ(QLocale::system().name().toStdString(), language);
}

TEST_F(FileListBoxTest, AccessDeniedIsReported) {
    if (geteuid() == 0) GTEST_SKIP() << "root enters every folder";
    dir_.mkdir("closed");
    // Mode 0 takes the search permission from the owner as well, so the folder exists but cannot
    // be entered. Root is not held back by it, hence the skip above.
    ASSERT_EQ(chmod((dir_ / "closed").c_str(), 0), 0);
    try {
        list_.setDirectory(dir_ / "closed");
        // Reached only when setDirectory returns normally; without it a missing exception would
        // let the test pass.
        ADD_FAILURE() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
    }
}

// A list that has no earlier folder to fall back on keeps the one it failed to enter. That differs
// from a list already showing a folder, which stays with the old one.
TEST_F(FileListBoxTest, FirstFolderIsKeptWhenItCannotBeEntered) {
    if (geteuid() == 0) GTEST_SKIP() << "root enters every folder";
    dir_.mkdir("closed");
    ASSERT_EQ(chmod((dir_ / "closed").c_str(), 0), 0);
    // The steps build on each other on one list: the mask change and Reread name no folder, so
    // they can only fail this way if the folder of the first step was kept.
    for (const char* step : {"first listing", "new mask", "read again"}) {
        SCOPED_TRACE(step);
        try {
            if (std::string(step) == "first listing")
                list_.setDirectory(dir_ / "closed");
            else if (std::string(step) == "new mask")
                list_.setMask("*.txt");
            else
                list_.Reread();
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_STREQ(error.what(), "ﾌｧｲﾙへのｱｸｾｽが拒否されました");
        }
        EXPECT_EQ(list_.directory(), dir_ / "closed");
    }
}

TEST_F(FileListBoxTest, SameMaskKeepsListAndSelectionCaseChangeListsAgain) {
    dir_.touch("a.txt");
    dir_.touch("b.txt");
    list_.setDirectory(dir_.path());
    list_.setMask("*.txt");
    list_.setSelected(1, true);
    // Counted after the folder and the mask have been set, so the checks below see only the
    // listings that the later setMask calls cause.
    const int listings = listings_.count();
    dir_.touch("c.txt");  // would show at a new listing

    // The same text in another string object: the mask is compared by its content. No listing
    // happens, so c.txt stays unseen and row 1 stays selected.
    list_.setMask(std::string("*.txt"));
    EXPECT_EQ(listings_.count(), listings);
    EXPECT_EQ(list_.count(), 2);
    EXPECT_TRUE(list_.selected(1));
    EXPECT_EQ(list_.selCount(), 1);

    // This mask takes the same names, but its text differs, and that is enough to list again. The
    // new listing picks up c.txt and drops the selection.
    list_.setMask("*.TXT");
    EXPECT_EQ(listings_.count(), listings + 1);
    EXPECT_EQ(entriesOf(list_), (Names{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(list_.selCount(), 0);
}

TEST_F(FileListBoxTest, RereadClearsSelectionAndShowsRenames) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir_.touch(name);
    list_.setDirectory(dir_.path());
    list_.setMask("*.txt");
    list_.setSelected(0, true);
    list_.setSelected(2, true);
    // The new name a.doc falls outside the mask, so the file leaves the list although it is still
    // in the folder.
    ASSERT_EQ(rename((dir_ / "a.txt").c_str(), (dir_ / "a.doc").c_str()), 0);
    dir_.touch("d.txt");

    list_.Reread();

    EXPECT_EQ(entriesOf(list_), (Names{"b.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(list_.selCount(), 0);
    // The rows have moved up: row 0 is now b.txt and row 2 is d.txt. A selection carried over by
    // row number would mark two files the user never chose.
    for (int i = 0; i < list_.count(); ++i) EXPECT_FALSE(list_.selected(i));
    EXPECT_TRUE(list_.selectedNames().empty());
}

// A list reads its folder again into the room of a former reading of its own: every listing
// must show its own folder's names alone, however the names grew or shrank in between, and a
// reading handed to the list by a change of folder is never written again.
TEST_F(FileListBoxTest, EachListingAgainShowsItsFolderAsItIsNow) {
    // Numbers start at 1000 so that they all have four digits. The names are then made in the same
    // order in which the list sorts them, and the rows can be compared with step.files directly.
    const auto names = [](int count, const std::string& stem) {
        Names made;
        for (int i = 0; i < count; ++i) made.push_back(stem + " " + std::to_string(1000 + i) + ".txt");
        return made;
    };
    // In UTF-8 the stem takes 46 + 150 = 196 bytes and each name made from it 205, which stays
    // under the usual limit of 255 for a file name.
    const std::string longStem = "議事録 第３四半期 最終版 確認用 " + std::string(150, 'x');
    // The order of the steps matters. The number of files goes 3, 40, 2, 0, 300, 3, so a reading
    // is both outgrown and followed by a much smaller one, where leftovers of the earlier names
    // would show.
    struct Step {
        const char* what;
        Names files;  // what the folder holds
    };
    // clang-format off
    const Step steps[] = {
        {"a few short names", names(3, "a")},
        {"more and longer names", names(40, longStem)},
        {"fewer and shorter names", names(2, "b")},
        {"no names", {}},
        {"many names again", names(300, "c")},
        {"a few short names again", names(3, "d")},
    };
    // clang-format on
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // The folder is emptied first, so that it holds the files of this step and nothing from
        // the step before.
        for (const std::string& name : dir_.names()) ASSERT_EQ(unlink((dir_ / name).c_str()), 0);
        for (const std::string& name : step.files) dir_.touch(name);
        // An empty directory() means that the list has no folder yet. Only the first step takes
        // this branch; the later ones go through Reread on the same list.
        if (list_.directory().empty())
            list_.setDirectory(dir_.path());
        else
            list_.Reread();
        EXPECT_EQ(entriesOf(list_), step.files);
    }

    // The reading below is of the current folder, so the process has to be in this one first.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // The test holds on to the reading it hands over, so it can walk the same entries again after
    // the list has moved on.
    const FolderReading handed = readCurrentFolder(dir_.path());
    list_.setDirectory(handed);
    Names read;
    for (const os::DirEntry entry : *handed.entries) read.emplace_back(entry.name);
    // The entries come unsorted; sorting by bytes here and below makes the two walks comparable.
    std::sort(read.begin(), read.end());
    // The folder still holds the three files of the last step, which gives a known content to
    // compare with later.
    ASSERT_EQ(read, names(3, "d"));
    // The second round starts from a reading that came from outside. Every step goes through
    // Reread, which has to fill room of the list's own and leave the handed entries alone.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (const std::string& name : dir_.names()) ASSERT_EQ(unlink((dir_ / name).c_str()), 0);
        for (const std::string& name : step.files) dir_.touch(name);
        list_.Reread();
        EXPECT_EQ(entriesOf(list_), step.files);
    }
    Names still;
    for (const os::DirEntry entry : *handed.entries) still.emplace_back(entry.name);
    std::sort(still.begin(), still.end());
    // After six more listings the handed reading must still give the names it had when it was
    // taken.
    EXPECT_EQ(still, read);
}

TEST_F(FileListBoxTest, SelectionIsReadTopToBottom) {
    for (const char* name : {"d", "c", "b", "a", "e"}) dir_.touch(name);
    dir_.touch("b2");
    list_.setDirectory(dir_.path());
    // The first pattern gives each of the six names a row and the second gives b and b2 another,
    // which makes eight rows.
    list_.setMask("*;b*");  // b and b2 stand twice
    ASSERT_EQ(entriesOf(list_), (Names{"a", "b", "b", "b2", "b2", "c", "d", "e"}));
    // Rows are selected out of order, and row 3 is selected and then taken off again. Rows 0, 2
    // and 6 remain and are read as a, b, d.
    list_.setSelected(6, true);
    list_.setSelected(0, true);
    list_.setSelected(2, true);
    list_.setSelected(3, true);
    list_.setSelected(3, false);
    EXPECT_EQ(list_.selCount(), 3);
    EXPECT_TRUE(list_.selected(0));
    // Rows 1 and 2 show the same file, yet only row 2 is selected: the selection belongs to the
    // row, not to the name.
    EXPECT_FALSE(list_.selected(1));
    EXPECT_TRUE(list_.selected(2));
    EXPECT_FALSE(list_.selected(3));
    EXPECT_EQ(list_.selectedNames(), (Names{"a", "b", "d"}));
}

// One step of the user's: a click (with modifiers) on a row, or a key.
struct Step {
    int row;  // -1 for a key
    Qt::KeyboardModifiers modifiers;
    Qt::Key key = Qt::Key_unknown;
};

// The steps run in order from a cleared selection, and selected holds the row numbers expected at
// the end, in rising order.
struct SelectionCase {
    const char* label;
    std::vector<Step> steps;
    std::vector<int> selected;
};

TEST_F(FileListBoxTest, ClicksAndKeysSelectInTheExtendedManner) {
    for (const char* name : {"a", "b", "c", "d", "e", "f"}) dir_.touch(name);
    list_.setDirectory(dir_.path());
    // Six rows of 18 pixels take 108, so they all fit without scrolling and each can be clicked at
    // its centre.
    list_.resize(200, 200);
    list_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list_));
    const auto none = Qt::NoModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto shift = Qt::ShiftModifier;
    // A plain or Ctrl click sets the row from which Shift runs, even when Ctrl has just deselected
    // it. In the case of {0}, Ctrl 2, Ctrl 2, Shift 4, row 2 is off after the third click, but the
    // run still starts there and gives 2, 3, 4. Shift alone replaces what was selected; with Ctrl
    // it adds, so row 0 stays.
    const SelectionCase cases[] = {
        {"click selects alone", {{1, none}, {3, none}}, {3}},
        {"ctrl adds one", {{1, none}, {3, ctrl}}, {1, 3}},
        {"ctrl takes one away", {{1, none}, {3, ctrl}, {1, ctrl}}, {3}},
        {"shift runs from the entry clicked last", {{1, none}, {3, shift}}, {1, 2, 3}},
        {"shift after ctrl replaces the selection", {{0, none}, {4, ctrl}, {2, shift}}, {2, 3, 4}},
        {"shift after ctrl deselecting runs from there", {{0, none}, {2, ctrl}, {2, ctrl}, {4, shift}}, {2, 3, 4}},
        {"ctrl shift adds the run", {{0, none}, {4, ctrl}, {2, ctrl | shift}}, {0, 2, 3, 4}},
        {"shift arrow after ctrl replaces", {{0, none}, {4, ctrl}, {-1, shift, Qt::Key_Down}}, {4, 5}},
        {"arrow moves the selection", {{0, none}, {4, ctrl}, {-1, none, Qt::Key_Up}}, {3}},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.label);
        // This clears the selection but not the current row, so each case has to begin with a
        // plain click that sets a known starting row.
        list_.clearSelection();
        for (const Step& step : c.steps) {
            if (step.row < 0) {
                QTest::keyClick(&list_, step.key, step.modifiers);
            } else {
                // visualRect answers in the viewport's coordinates, which is why the click goes to
                // the viewport while keys go to the list itself.
                const QPoint at = list_.visualRect(list_.model()->index(step.row, 0)).center();
                QTest::mouseClick(list_.viewport(), Qt::LeftButton, step.modifiers, at);
            }
        }
        std::vector<int> selected;
        for (int i = 0; i < list_.count(); ++i)
            if (list_.selected(i)) selected.push_back(i);
        EXPECT_EQ(selected, c.selected);
    }
}

TEST_F(FileListBoxTest, NamesTravelAsBytesAndShowDecoded) {
    const std::string shiftJis = "\x83\x65\x83\x58\x83\x67.txt";  // テスト.txt
    const std::string utf8 = "日本語.txt";
    // 251 letters and the 4 of ".txt" make 255 bytes, the usual limit for one file name.
    const std::string longName = std::string(251, 'n') + ".txt";
    const std::string newline = "two\nlines.txt";
    for (const std::string& name : {shiftJis, utf8, longName, newline}) dir_.touch(name);
    ASSERT_EQ(longName.size(), 255u);

    list_.setDirectory(dir_.path());

    ASSERT_EQ(list_.count(), 4);
    int found = 0;
    // Rows are recognised by their bytes rather than by position, because the order of these names
    // depends on the locale.
    for (int i = 0; i < list_.count(); ++i) {
        const std::string name(list_.name(i));
        if (name == shiftJis) {
            ++found;
            EXPECT_EQ(list_.displayName(i), QString::fromUtf8("テスト.txt"));
        } else if (name == utf8) {
            ++found;
            EXPECT_EQ(list_.displayName(i), QString::fromUtf8("日本語.txt"));
        } else if (name == longName || name == newline) {
            ++found;
            EXPECT_EQ(list_.displayName(i), QString::fromStdString(name));
        }
    }
    // A name that came back changed would enter none of the branches and pass unnoticed; the count
    // of four catches that.
    EXPECT_EQ(found, 4);
    // What the view draws is read from the model, so the model must give the same text as
    // displayName.
    EXPECT_EQ(list_.model()->data(list_.model()->index(0, 0)).toString(), list_.displayName(0));
}

struct FailureCase {
    const char* label;
    std::string path;
    const char* text;
};

TEST_F(FileListBoxTest, FolderThatCannotBeEnteredKeepsTheEntries) {
    dir_.touch("a.txt");
    dir_.touch("b.txt");
    dir_.touch("plainfile");
    list_.setDirectory(dir_.path());
    // The rows are a.txt, b.txt and plainfile, so this selects b.txt.
    list_.setSelected(1, true);
    const Names before = entriesOf(list_);
    // The last path ends in a name of 300 bytes, beyond the usual 255, so the system refuses it
    // for its length before existence matters.
    const FailureCase cases[] = {
        {"missing", dir_ / "missing", "ﾌｧｲﾙが見つかりません"},
        {"not a folder", dir_ / "plainfile", "不正なﾌｧｲﾙ名です"},
        {"name too long", dir_ / std::string(300, 'x'), "不正なﾌｧｲﾙ名です"},
    };
    // All the failures hit the same list in turn, so each case also starts from what the failure
    // before it left behind.
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            list_.setDirectory(c.path);
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        EXPECT_EQ(list_.directory(), dir_.path());
        EXPECT_EQ(entriesOf(list_), before);
        EXPECT_TRUE(list_.selected(1));
        EXPECT_EQ(list_.selCount(), 1);
    }
}

TEST_F(FileListBoxTest, RemovedFolderKeepsEntriesButTheNewMaskIsInForce) {
    TempDir other;
    other.mkdir("gone");
    other.touch("gone/a.txt");
    other.touch("gone/b.doc");
    list_.setDirectory(other / "gone");
    list_.setSelected(0, true);
    // The listing left the process inside the folder that is about to be removed. Stepping out
    // makes the list find it by its path, where it no longer exists.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    ASSERT_EQ(unlink((other / "gone/a.txt").c_str()), 0);
    ASSERT_EQ(unlink((other / "gone/b.doc").c_str()), 0);
    ASSERT_EQ(rmdir((other / "gone").c_str()), 0);

    EXPECT_THROW(
        {
            try {
                list_.setMask("*.doc");
            } catch (const AppError& error) {
                EXPECT_STREQ(error.what(), "ﾌｧｲﾙが見つかりません");
                // Thrown on after the text is checked, since EXPECT_THROW has to see the exception
                // itself; swallowing it here would count as no error.
                throw;
            }
        },
        AppError);
    // The mask changes even though the listing fails, so a.txt stays in the rows below without
    // matching the mask now in force.
    EXPECT_EQ(list_.mask(), "*.doc");
    EXPECT_EQ(entriesOf(list_), (Names{"a.txt", "b.doc"}));
    EXPECT_TRUE(list_.selected(0));
    // A failed reading again leaves the two old rows standing, so the list is never half emptied.
    EXPECT_THROW(list_.Reread(), AppError);
    EXPECT_EQ(list_.count(), 2);
}

TEST_F(FileListBoxTest, FolderEnteredButNotReadListsNothing) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
    dir_.mkdir("locked");
    dir_.touch("locked/a.txt");
    // Mode 0111 allows entering the folder but not reading its names. Unlike a folder with mode 0,
    // this is no error: the list becomes empty and the new folder is taken over.
    ASSERT_EQ(chmod((dir_ / "locked").c_str(), 0111), 0);
    list_.setDirectory(dir_ / "locked");
    EXPECT_EQ(list_.count(), 0);
    EXPECT_EQ(list_.directory(), dir_ / "locked");
}

TEST_F(FileListBoxTest, RowsAreEighteenPixelsAndTakeExtendedSelection) {
    dir_.touch("a");
    list_.setDirectory(dir_.path());
    EXPECT_EQ(list_.sizeHintForRow(0), 18);
    EXPECT_EQ(list_.selectionMode(), QAbstractItemView::ExtendedSelection);
    // The entries carry no icon: the model answers the decoration role with a null value.
    EXPECT_TRUE(list_.model()->data(list_.model()->index(0, 0), Qt::DecorationRole).isNull());
}

// A folder of many files, then one of a few: what the view laid the long list out in goes.
TEST_F(FileListBoxTest, ALongListLeftGivesBackTheViewsRoomForItsRows) {
    constexpr int Files = 30000;
    dir_.mkdir("many");
    dir_.mkdir("few");
    for (int i = 0; i < Files; ++i) dir_.touch("many/file " + std::to_string(i) + ".txt");
    for (const char* name : {"a.txt", "b.txt"}) dir_.touch(std::string("few/") + name);
    list_.resize(200, 300);
    list_.show();
    list_.setDirectory(dir_ / "few");  // what a first listing makes once (the collator) is made
    QApplication::processEvents();
    // Taken with the short folder shown and laid out, the same state as at the second measurement,
    // so the difference is what the long list left behind.
    const std::size_t before = heapInUse();
    list_.setDirectory(dir_ / "many");
    QApplication::processEvents();  // the view lays the rows out
    ASSERT_EQ(list_.count(), Files);
    list_.setDirectory(dir_ / "few");
    QApplication::processEvents();
    ASSERT_EQ(list_.count(), 2);
    // Without a fresh layout the view keeps 4 bytes and more for every row of the long list.
    EXPECT_LT(heapInUse(), before + Files) << "kept after leaving " << Files << " files";
    // Giving the room back must not alter how the view is set up, so its mode, flow, wrapping and
    // uniform sizes are checked afterwards.
    EXPECT_EQ(list_.viewMode(), QListView::ListMode);
    EXPECT_EQ(list_.flow(), QListView::TopToBottom);
    EXPECT_FALSE(list_.isWrapping());
    EXPECT_TRUE(list_.uniformItemSizes());
    // Row 1 starts right below one row of 18 pixels, which shows that the short list was laid out
    // again and stands unscrolled.
    EXPECT_EQ(list_.visualRect(list_.model()->index(1, 0)).top(), 18);
}

}  // namespace
