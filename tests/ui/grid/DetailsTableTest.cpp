// The details table of the main window, rebuilt from real temp folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <optional>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

#include "core/Texts.h"
#include "kinds/MimeFileKinds.h"
#include "TempDir.h"
#include "TimeZone.h"
#include "ui/controls/FileListBox.h"
#include "ui/controls/StringGrid.h"
#include "ui/Main.h"

namespace {

// The file is created empty and then stretched with truncate, so it reports the wanted size while
// no data is written. That is what makes a 3 GiB file or thousands of files cheap. A failed
// assertion here leaves only this helper, and the calling test goes on.
void makeSparse(const TempDir& dir, const std::string& name, off_t size) {
    dir.touch(name);
    ASSERT_EQ(truncate((dir / name).c_str(), size), 0);
}

// The same whole second is set as access and as change time, with no nanoseconds. Negative seconds
// are accepted and mean times before 1970.
void setMtime(const TempDir& dir, const std::string& name, std::time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
}

// The names in the folder in the order the file system gives them.
std::vector<std::string> readdirOrder(const std::string& path) {
    // The list still holds "." and ".." and the hidden names, so callers filter it before
    // comparing it with the table.
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
    closedir(d);
    return names;
}

bool hasJapanese(const QString& text) {
    for (QChar c : text) {
        // One UTF-16 unit inside the ranges is enough. Characters beyond the basic plane arrive as
        // surrogate pairs, which fall in none of them.
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xFF61 && u <= 0xFF9F)) return true;
    }
    return false;
}

// The number of distinct bitmaps held in IconBitmaps.
int heldIconBitmaps() {
    // Keyed by address, so slots that share one bitmap count once and empty slots not at all. 1001
    // slots filled with the bitmap of one kind give 1.
    std::unordered_set<const QPixmap*> held;
    for (const IconBitmap& bitmap : IconBitmaps)
        if (bitmap) held.insert(bitmap.get());
    return static_cast<int>(held.size());
}

// The program's type names and icons, except that the icon of one file name cannot be made.
class IconFailsFor : public FileKindSource {
public:
    explicit IconFailsFor(QString fileName) : failing(std::move(fileName)) {}
    QString typeName(const QString& fileName) override { return kinds_.typeName(fileName); }
    IconBitmap iconBitmap(const QString& fileName) override {
        // Thrown before the real source is asked, so the failure reaches the table in the middle
        // of a row.
        if (fileName == failing) throw std::runtime_error("no bitmap");
        return kinds_.iconBitmap(fileName);
    }

    // Public because a test keeps a reference to the source after the window has taken ownership,
    // and clears the name to let the next rebuild succeed.
    QString failing;  // empty: every icon is made

private:
    MimeFileKinds kinds_;
};

// Every test works on state of the whole process: the current folder, which is the folder the
// table lists, and the icon slots with their count. A test therefore picks a folder with enter(),
// calls SetDataToGrid() and reads the grid and the slots. Closing the window is what empties the
// slots for the next test.
class DetailsTable : public ::testing::Test {
protected:
    void SetUp() override {
        // The slots outlive a window, so leftovers would spoil the counts of held bitmaps below. A
        // fatal failure here keeps the test body from running.
        ASSERT_TRUE(heldIconBitmaps() == 0) << "an earlier test left bitmaps held";
        enter(dir);
        makeForm(nullptr);
    }
    void TearDown() override {
        // Closing comes first because it releases the bitmaps in the slots, which the next SetUp()
        // expects to find empty. The spies go before the window they watch.
        form->close();
        closes.reset();
        rebuilds.reset();
        form.reset();
    }

    // A new main window in place of the one made at the start.
    void makeForm(std::unique_ptr<FileKindSource> kinds) {
        // Null on the call from SetUp(). Later, the old window is closed while still whole, so
        // that it lets go of its bitmaps before the new one exists.
        if (form) form->close();
        closes.reset();
        rebuilds.reset();
        // The new window is constructed before the assignment destroys the old one, so for a
        // moment there are two. The spies are attached afterwards and start at zero, without
        // anything signalled during construction.
        form = std::make_unique<TMainForm>(std::move(kinds));
        rebuilds = std::make_unique<QSignalSpy>(form.get(), &TMainForm::gridRebuilding);
        closes = std::make_unique<QSignalSpy>(form.get(), &TMainForm::formClosed);
    }

    static void enter(const TempDir& folder) { ASSERT_EQ(chdir(folder.path().c_str()), 0); }

    TStringGrid& grid() { return *form->StringGrid1; }

    // Row of the file shown under name, or 0.
    int rowOf(const QString& name) {
        // Row 0 is the header, so 0 is free to mean "not found". Callers assert a result above 0
        // before they use it, or they would read the header's cells.
        for (int r = 1; r < grid().rowCount(); ++r)
            if (grid().cell(2, r) == name) return r;
        return 0;
    }

    std::vector<QString> shownNames() {
        std::vector<QString> names;
        for (int r = 1; r < grid().rowCount(); ++r) names.push_back(grid().cell(2, r));
        return names;
    }

    // Each bitmap held with the number of slots holding it.
    static std::map<const QPixmap*, long> heldWithSlots() {
        // Comparing two of these maps checks both that the same bitmaps are held and that each
        // fills as many slots as before. The count is a long so that it compares directly with
        // use_count().
        std::map<const QPixmap*, long> held;
        for (const IconBitmap& slot : IconBitmaps)
            if (slot) ++held[slot.get()];
        return held;
    }

    // Members are destroyed from the last to the first, so cwd goes before dir, and the window
    // before both.
    TempDir dir;
    CwdGuard cwd;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QSignalSpy> rebuilds;  // of the details table
    std::unique_ptr<QSignalSpy> closes;    // runs of the close handler
};

TEST_F(DetailsTable, CreationSetsUpSevenColumnsAndNoBitmaps) {
    const int widths[] = {28, 22, 180, 80, 180, 80, 80};
    // These seven widths belong to the main window's table; a bare TStringGrid starts with five
    // columns. The five rows are the bare grid's own count, as no rebuild has run yet.
    EXPECT_EQ(grid().colCount(), 7);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(grid().colWidth(c), widths[c]) << "column " << c;
    EXPECT_EQ(grid().rowCount(), 5);
    EXPECT_EQ(IconCount, 0);
    EXPECT_FALSE(grid().isVisible());
}

TEST_F(DetailsTable, HeaderRowHoldsTheColumnTitles) {
    form->SetDataToGrid();
    // The expected titles come from the texts table itself, so this loop alone would accept a
    // wrong entry there. The two literals after it pin the first and the fourth title.
    for (int c = 0; c < 7; ++c) EXPECT_EQ(grid().cell(c, 0), QString::fromUtf8(texts::GridHeaders[c]));
    EXPECT_EQ(grid().cell(0, 0), "No.");
    EXPECT_EQ(grid().cell(3, 0), "ｻｲｽﾞ");
}

// Which entries are listed, and what each listed file's row says.
TEST_F(DetailsTable, ListsPlainFilesWithTheirCells) {
    // The entries cover each reason to list or leave out: a read-only file is listed, a name with
    // a leading dot is not, a link is judged by what it leads to, and pipes, folders and dangling
    // links are left out. "folder.txt" shows that the extension does not make a folder a file.
    dir.touch("plain.txt", "abc");
    dir.touch("readonly.txt", "x");
    ASSERT_EQ(chmod((dir / "readonly.txt").c_str(), 0444), 0);
    dir.touch(".hidden.txt");
    dir.touch(".hidden-readonly.txt");
    ASSERT_EQ(chmod((dir / ".hidden-readonly.txt").c_str(), 0444), 0);
    ASSERT_EQ(symlink("plain.txt", (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(symlink("missing", (dir / "dangling.txt").c_str()), 0);
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
    dir.mkdir("folder");
    dir.mkdir("folder.txt");
    dir.touch("empty.dat");
    makeSparse(dir, "nine.bin", 123456789);
    // 3221225472 is 3 times 1024³; cut to a signed 32-bit number it would read -1073741824.
    makeSparse(dir, "big.iso", 3221225472LL);  // past 2 GiB and past 32 bits' sign

    form->SetDataToGrid();

    const std::set<QString> listed{"plain.txt", "readonly.txt", "link.txt", "empty.dat", "nine.bin", "big.iso"};
    const std::vector<QString> names = shownNames();
    // Compared as sets because the order depends on the file system. A set would hide a file
    // listed twice, so the row count of 6 files and the header is checked as well.
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()), listed);
    EXPECT_EQ(grid().rowCount(), 7);

    struct Expected {
        const char* name;
        const char* size;
    };
    // clang-format off
    const Expected rows[] = {
        {"plain.txt", "       3"}, {"readonly.txt", "       1"}, {"empty.dat", "       0"},
        {"nine.bin", "123456789"},   {"big.iso", "3221225472"},
    };
    // clang-format on
    for (const Expected& e : rows) {
        // Sizes are padded on the left to 8 characters, so 3 becomes seven blanks and a digit. The
        // sizes of 9 and 10 digits are wider than that and must appear whole.
        const int r = rowOf(e.name);
        ASSERT_GT(r, 0) << e.name;
        EXPECT_EQ(grid().cell(3, r), e.size) << e.name;
    }
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(grid().cell(0, r), QStringLiteral("  %1").arg(r));
        // The icon column holds a single blank as its text; what is seen there is the picture.
        EXPECT_EQ(grid().cell(1, r), " ");
        EXPECT_NE(grid().picture(1, r), nullptr) << "row " << r;
        // Row r and slot r belong together. The grid refers to the bitmap weakly, and the slot is
        // what keeps it alive.
        EXPECT_EQ(grid().picture(1, r), IconBitmaps[r]);
        // The limit counts UTF-8 bytes, not characters: at 3 bytes for a Japanese character, 80
        // bytes hold 26 of them.
        EXPECT_LE(grid().cell(4, r).toUtf8().size(), 80);
        // Ten characters as in "2001/02/03", and eight for the time as in "04:05:06".
        EXPECT_EQ(grid().cell(5, r).size(), 10) << grid().cell(5, r).toStdString();
        EXPECT_EQ(grid().cell(6, r).size(), 8) << grid().cell(6, r).toStdString();
        for (int c = 0; c < 7; ++c) {
            if (c != 1) {
                EXPECT_EQ(grid().picture(c, r), nullptr);
            }
        }
    }
    const QString textType = grid().cell(4, rowOf("plain.txt"));
    EXPECT_FALSE(textType.isEmpty());
    EXPECT_TRUE(hasJapanese(textType)) << textType.toStdString();
    EXPECT_EQ(grid().cell(4, rowOf("readonly.txt")), textType);
    // The count goes up by one for each row, not for each distinct bitmap, so the three text files
    // add 3.
    EXPECT_EQ(IconCount, 6);
}

TEST_F(DetailsTable, KeepsTheFileSystemsOrder) {
    // Upper and lower case, digits of different length and mixed extensions make the usual sort
    // orders differ from one another, so a table that sorted its rows would be likely to show.
    for (const char* name : {"b.txt", "a.txt", "C.txt", "10.txt", "9.txt", "z.png", "m.zip"}) dir.touch(name);
    form->SetDataToGrid();
    std::vector<QString> expected;
    for (const std::string& name : readdirOrder(dir.path()))
        if (name[0] != '.') expected.push_back(QString::fromStdString(name));
    EXPECT_EQ(shownNames(), expected);
}

TEST_F(DetailsTable, NumbersRowsRightAlignedAndGivesEveryRowAnIconPastRow1000) {
    // 1001 files need slots 1 to 1001, one more than the 1001 slots numbered from 0 that are there
    // to begin with.
    for (int i = 1; i <= 1001; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d.txt", i);
        dir.touch(name);
    }
    form->SetDataToGrid();
    ASSERT_EQ(grid().rowCount(), 1002);
    // Numbers are padded to three characters, and three is a minimum only: 10 gets one blank, 100
    // none, and 1000 is written in full.
    EXPECT_EQ(grid().cell(0, 1), "  1");
    EXPECT_EQ(grid().cell(0, 10), " 10");
    EXPECT_EQ(grid().cell(0, 100), "100");
    EXPECT_EQ(grid().cell(0, 1000), "1000");
    EXPECT_EQ(grid().cell(0, 1001), "1001");
    int withIcon = 0;
    // The picture is tested for null first, since a cell without a picture and an empty slot would
    // also compare equal.
    for (int r = 1; r <= 1001; ++r)
        if (grid().picture(1, r) && grid().picture(1, r) == IconBitmaps[r]) ++withIcon;
    EXPECT_EQ(withIcon, 1001);
    EXPECT_EQ(IconCount, 1001);
    // Slot 0 would be the header row's and stays empty.
    EXPECT_EQ(IconBitmaps[0], nullptr);
    EXPECT_EQ(heldIconBitmaps(), 1);  // one kind, one bitmap

    // A weak pointer, because a strong one would itself keep the bitmap alive and the check after
    // closing could not succeed.
    const std::weak_ptr<const QPixmap> shared = IconBitmaps[1];
    form->close();
    EXPECT_TRUE(shared.expired());
    EXPECT_EQ(heldIconBitmaps(), 0);
}

// A folder of some thousands of entries is worked through in batches: each row, across the
// batches, is its file's, in the file system's order and numbered on, hidden entries and
// folders left out wherever they fall.
TEST_F(DetailsTable, ALargeFolderKeepsOrderNumbersAndCellsAcrossBatches) {
    // The size of a file equals the number in its name, so a row whose size came from another file
    // is noticed. Hidden files fall at every 300th number (30 of them) and folders at every 700th
    // (13), which shifts the rows against the entries read.
    for (int i = 0; i < 9000; ++i) {
        makeSparse(dir, "写真" + std::to_string(i) + ".jpg", i);
        if (i % 300 == 0) dir.touch(".hidden" + std::to_string(i));
        if (i % 700 == 0) dir.mkdir("folder" + std::to_string(i));
    }
    form->SetDataToGrid();
    std::vector<std::string> expected;
    for (const std::string& name : readdirOrder(dir.path()))
        if (name.rfind("写真", 0) == 0) expected.push_back(name);
    ASSERT_EQ(grid().rowCount(), 9001);
    const QString typeName = grid().cell(4, 1);
    EXPECT_FALSE(typeName.isEmpty());
    for (int r = 1; r <= 9000; ++r) {
        const std::string& name = expected[static_cast<std::size_t>(r - 1)];
        // Fatal, unlike the checks after it: once one name is out of step the following rows would
        // be too, and would report thousands of failures.
        ASSERT_EQ(grid().cell(2, r), QString::fromStdString(name)) << r;
        EXPECT_EQ(grid().cell(0, r).trimmed(), QString::number(r));
        // Counted in bytes: "写真42.jpg" has 12, the prefix takes 6, and prefix and extension
        // together 10, which leaves 2 bytes from offset 6, "42".
        const std::string size = name.substr(std::string("写真").size(), name.size() - std::string("写真.jpg").size());
        EXPECT_EQ(grid().cell(3, r).trimmed(), QString::fromStdString(size)) << name;
        EXPECT_EQ(grid().cell(4, r), typeName) << name;
        EXPECT_EQ(grid().picture(1, r), IconBitmaps[static_cast<std::size_t>(r)]) << name;
    }
}

struct EmptyCase {
    const char* title;
    // A plain function pointer; the lambdas below convert to it because they capture nothing.
    void (*fill)(const TempDir&);
};

// GoogleTest finds this through the namespace of EmptyCase and prints the title in place of the
// raw bytes of the struct.
void PrintTo(const EmptyCase& c, std::ostream* out) {
    *out << c.title;
}

class DetailsTableEmpty : public DetailsTable, public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(DetailsTableEmpty, ShowsTheHeaderRowAloneAndMakesNoBitmap) {
    // Runs after SetUp(), so the window exists and the current folder is already dir; a case may
    // still move elsewhere, as the removed folder does.
    GetParam().fill(dir);
    form->SetDataToGrid();
    // The count has to come down from the five rows of a new grid to the header alone.
    EXPECT_EQ(grid().rowCount(), 1);
    EXPECT_EQ(grid().cell(2, 0), "名前");
    EXPECT_EQ(IconCount, 0);
    EXPECT_EQ(heldIconBitmaps(), 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, DetailsTableEmpty,
                         ::testing::Values(EmptyCase{"Empty", [](const TempDir&) {}},
                                           EmptyCase{"OnlySubfoldersHiddenAndSystemEntries",
                                                     [](const TempDir& d) {
                                                         d.mkdir("sub");
                                                         d.mkdir(".hiddensub");
                                                         d.touch(".profile");
                                                         mkfifo((d / "fifo").c_str(), 0600);
                                                         symlink("nowhere", (d / "dangling").c_str());
                                                         // Leads to a folder, so following the link must not
                                                         // turn it into a file.
                                                         symlink("sub", (d / "linked-folder").c_str());
                                                     }},
                                           // The folder shown was removed meanwhile: it cannot be listed.
                                           EmptyCase{"RemovedWhileShown",
                                                     [](const TempDir& d) {
                                                         d.mkdir("gone");
                                                         d.touch("gone/a.txt");
                                                         // The process enters the folder before it is
                                                         // removed. Linux then keeps it as the current folder
                                                         // although it has no name any more. The file goes
                                                         // first because rmdir() accepts only an empty
                                                         // folder.
                                                         ASSERT_EQ(chdir((d / "gone").c_str()), 0);
                                                         ASSERT_EQ(unlink((d / "gone/a.txt").c_str()), 0);
                                                         ASSERT_EQ(rmdir((d / "gone").c_str()), 0);
                                                     }}),
                         [](const ::testing::TestParamInfo<EmptyCase>& info) { return std::string(info.param.title); });

TEST_F(DetailsTable, WritesDateAndTimeOfTheLastChangeInLocalTime) {
    TimeZone utc("UTC");
    struct Stamp {
        const char* name;
        std::time_t mtime;
        const char* date;
        const char* time;
    };
    // The values sit at the edges: zero, which is a real time and not "none"; -1, one second
    // before it, which many time functions also return as an error; and 7258118400, which is
    // beyond even an unsigned 32-bit number.
    const Stamp stamps[] = {
        {"epoch.txt", 0, "1970/01/01", "00:00:00"},
        {"before-epoch.txt", -1, "1969/12/31", "23:59:59"},
        {"y2001.txt", 981173106, "2001/02/03", "04:05:06"},
        {"y2200.txt", 7258118400, "2200/01/01", "00:00:00"},
    };
    for (const Stamp& s : stamps) {
        dir.touch(s.name);
        setMtime(dir, s.name, s.mtime);
    }
    form->SetDataToGrid();
    for (const Stamp& s : stamps) {
        const int r = rowOf(s.name);
        ASSERT_GT(r, 0) << s.name;
        EXPECT_EQ(grid().cell(5, r), s.date) << s.name;
        EXPECT_EQ(grid().cell(6, r), s.time) << s.name;
    }
    {
        // In this notation the sign is reversed: JST-9 is nine hours ahead of UTC, so 04:05:06
        // becomes 13:05:06 on the same day. The table is built again because its cells hold
        // finished texts, and the new zone must be picked up by that rebuild.
        TimeZone tokyo("JST-9");
        form->SetDataToGrid();
        EXPECT_EQ(grid().cell(5, rowOf("y2001.txt")), "2001/02/03");
        EXPECT_EQ(grid().cell(6, rowOf("y2001.txt")), "13:05:06");
    }
}

TEST_F(DetailsTable, ListsTheSameFilesWhateverTheFileListsMask) {
    for (const char* name : {"a.txt", "b.png", "c"}) dir.touch(name);
    form->FileListBox1->setDirectory(dir.path());
    form->FileListBox1->setMask("*.txt");
    // Makes sure that the mask really narrows the list box; otherwise the comparison below would
    // prove nothing.
    ASSERT_EQ(form->FileListBox1->count(), 1);
    form->SetDataToGrid();
    const std::vector<QString> names = shownNames();
    EXPECT_EQ(std::set<QString>(names.begin(), names.end()), (std::set<QString>{"a.txt", "b.png", "c"}));
}

TEST_F(DetailsTable, EachRebuildCountsOnce) {
    // Counted from here, so the test does not depend on whether the window has rebuilt its table
    // before.
    const int before = rebuilds->count();
    form->SetDataToGrid();
    EXPECT_EQ(rebuilds->count(), before + 1);
    form->SetDataToGrid();
    EXPECT_EQ(rebuilds->count(), before + 2);
}

TEST_F(DetailsTable, AShorterTableLeavesTheLaterSlotsTheirBitmaps) {
    TempDir ten, five;
    for (int i = 0; i < 10; ++i) ten.touch("p" + std::to_string(i) + ".png");
    for (int i = 0; i < 5; ++i) five.touch("t" + std::to_string(i) + ".txt");
    enter(ten);
    form->SetDataToGrid();
    ASSERT_EQ(grid().rowCount(), 11);
    // A strong reference of the test's own, which accounts for the extra 1 in the use counts
    // below.
    const IconBitmap png = IconBitmaps[1];
    ASSERT_NE(png, nullptr);

    enter(five);
    form->SetDataToGrid();
    EXPECT_EQ(grid().rowCount(), 6);
    const IconBitmap txt = IconBitmaps[1];
    ASSERT_NE(txt, nullptr);
    EXPECT_NE(txt, png);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(IconBitmaps[r], txt) << "slot " << r;
    // The second rebuild replaces slots 1 to 5 only. The rest keep the first folder's bitmap until
    // the window closes, although the table has no rows for them now.
    for (int r = 6; r <= 10; ++r) EXPECT_EQ(IconBitmaps[r], png) << "slot " << r;
    EXPECT_EQ(IconBitmaps[11], nullptr);
    EXPECT_EQ(png.use_count(), 5 + 1);  // slots 6 to 10 and this test
    // The count runs on over rebuilds: 10 rows of the first folder and 5 of the second.
    EXPECT_EQ(IconCount, 15);

    form->close();
    EXPECT_EQ(png.use_count(), 1);
    EXPECT_EQ(txt.use_count(), 1);
}

TEST_F(DetailsTable, RebuildingTheSameFolderHoldsNoMore) {
    for (int i = 0; i < 4; ++i) dir.touch("t" + std::to_string(i) + ".txt");
    for (int i = 0; i < 3; ++i) dir.touch("p" + std::to_string(i) + ".png");
    for (int i = 0; i < 2; ++i) dir.touch("z" + std::to_string(i) + ".zip");
    form->SetDataToGrid();
    std::vector<QString> first;
    // Starts at row 0, so the header is compared too.
    for (int r = 0; r < grid().rowCount(); ++r)
        for (int c = 0; c < 7; ++c) first.push_back(grid().cell(c, r));
    const auto held = heldWithSlots();
    // Nine files but three kinds, so three bitmaps, filling 4, 3 and 2 slots.
    EXPECT_EQ(held.size(), 3u);

    form->SetDataToGrid();
    std::vector<QString> second;
    for (int r = 0; r < grid().rowCount(); ++r)
        for (int c = 0; c < 7; ++c) second.push_back(grid().cell(c, r));
    EXPECT_EQ(second, first);
    EXPECT_EQ(heldWithSlots(), held);
    // Nothing but the slots keeps a bitmap alive.
    for (const IconBitmap& slot : IconBitmaps) {
        if (slot) {
            // The slot is taken by reference in this loop; a copy would raise the use count by one
            // and break the equality.
            EXPECT_EQ(slot.use_count(), heldWithSlots().at(slot.get()));
        }
    }
    // Nine rows counted in each of the two rebuilds.
    EXPECT_EQ(IconCount, 18);
}

// Past the first 1001 slots, slots are added for a large folder and go with it: a folder of
// 1,100 files, then one of 5, leaves 1001 slots, the later ones of the first 1001 holding the
// large folder's bitmap as before.
TEST_F(DetailsTable, SlotsAddedForALargeFolderGoWhenTheTableShrinks) {
    TempDir large, small;
    for (int i = 0; i < 1100; ++i) large.touch("p" + std::to_string(i) + ".png");
    for (int i = 0; i < 5; ++i) small.touch("t" + std::to_string(i) + ".txt");
    enter(large);
    form->SetDataToGrid();
    ASSERT_EQ(grid().rowCount(), 1101);
    ASSERT_GE(IconBitmaps.size(), 1101u);
    // Taken from a slot that the smaller folder will remove. The bitmap is shared with the other
    // slots, so it lives on in those that stay.
    const IconBitmap png = IconBitmaps[1100];
    ASSERT_NE(png, nullptr);

    enter(small);
    form->SetDataToGrid();
    EXPECT_EQ(IconBitmaps.size(), 1001u);
    EXPECT_EQ(IconBitmaps[1000], png);
    // Before the shrink it was held by slots 1 to 1100. Slots 1 to 5 have gone to the text files
    // and 1001 to 1100 no longer exist, which leaves 995.
    EXPECT_EQ(png.use_count(), 995 + 1);  // slots 6 to 1000 and this test
}

TEST_F(DetailsTable, ClosingReleasesEveryBitmapOnce) {
    dir.touch("a.txt");
    dir.touch("b.png");
    dir.touch("c.txt");
    form->SetDataToGrid();
    std::vector<std::weak_ptr<const QPixmap>> made;
    for (const IconBitmap& slot : IconBitmaps)
        if (slot) made.emplace_back(slot);
    // One entry for each filled slot: the two text files share a bitmap, and it is watched twice.
    ASSERT_EQ(made.size(), 3u);

    form->close();
    EXPECT_EQ(closes->count(), 1);
    for (const auto& bitmap : made) EXPECT_TRUE(bitmap.expired());
    for (const IconBitmap& slot : IconBitmaps) EXPECT_EQ(slot, nullptr);
    // The cell is still there, but its weak reference finds no bitmap any more.
    EXPECT_EQ(grid().picture(1, 1), nullptr);
}

TEST_F(DetailsTable, ClosingWithNoBitmapReleasesNothing) {
    form->close();
    EXPECT_EQ(heldIconBitmaps(), 0);
    EXPECT_EQ(IconCount, 0);
}

TEST_F(DetailsTable, TheIconBitmapIsTheIconOverTheWindowColour) {
    dir.touch("a.txt");
    form->SetDataToGrid();
    ASSERT_NE(IconBitmaps[1], nullptr);
    const QPixmap& bitmap = *IconBitmaps[1];
    EXPECT_EQ(bitmap.deviceIndependentSize(), QSizeF(32, 32));
    const QImage image = bitmap.toImage();
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    // The corner is taken to lie outside the icon's shape, so the background must show through
    // there.
    EXPECT_EQ(image.pixelColor(0, 0), window);
    int icon = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != window) ++icon;
    // At a pixel ratio of 1 the image has 1024 pixels; more than 32 that differ from the
    // background rule out a blank bitmap without depending on the look of the theme.
    EXPECT_GT(icon, 32) << "the theme icon was not drawn";
}

// A failure while a row's bitmap is made ends the rebuild there; the rows before stay written,
// the row count stays, and the failed row still counts.
TEST_F(DetailsTable, AFailedIconEndsTheRebuildAtItsRow) {
    for (int i = 0; i < 5; ++i) dir.touch("f" + std::to_string(i) + ".txt");
    std::vector<std::string> listed;  // the files in the order of the table's rows
    for (const std::string& name : readdirOrder(dir.path()))
        if (name[0] != '.') listed.push_back(name);
    auto kinds = std::make_unique<IconFailsFor>(QString::fromStdString(listed.at(2)));  // row 3
    // Taken before the move. Moving the unique_ptr leaves the object where it is, so the reference
    // holds for as long as the window keeps the source.
    IconFailsFor& failing = *kinds;
    makeForm(std::move(kinds));
    EXPECT_THROW(form->SetDataToGrid(), std::runtime_error);
    // The row count is set only after the rows are written, so the exception leaves it at the old
    // value even though cells have been filled.
    EXPECT_EQ(grid().rowCount(), 5);  // the count the grid was created with
    EXPECT_EQ(IconCount, 3);
    for (int r = 1; r <= 2; ++r) {
        // The name comes after the icon, and the time is in the last column, so both being filled
        // shows that the row was completed.
        EXPECT_FALSE(grid().cell(2, r).isEmpty());
        EXPECT_FALSE(grid().cell(6, r).isEmpty());
        EXPECT_NE(grid().picture(1, r), nullptr);
    }
    // The number is written before the icon is made and the name after it, which is why the failed
    // row has one and not the other.
    EXPECT_EQ(grid().cell(0, 3), "  3");
    EXPECT_EQ(grid().cell(2, 3), QString());
    EXPECT_EQ(IconBitmaps[3], nullptr);
    EXPECT_EQ(grid().picture(1, 3), nullptr);
    // The signal is counted although the rebuild failed, so it is sent before the failing row is
    // reached.
    EXPECT_EQ(rebuilds->count(), 1);

    // The same window must recover, with no state from the failed attempt in the way.
    failing.failing.clear();
    form->SetDataToGrid();
    EXPECT_EQ(grid().rowCount(), 6);
    EXPECT_NE(IconBitmaps[3], nullptr);
}

// The drawing handler puts a cell's picture inside the cell, 2 pixels in from each edge.
TEST_F(DetailsTable, DrawsACellsPictureInsideItsEdges) {
    dir.touch("a.txt");
    form->SetDataToGrid();
    auto red = std::make_shared<QPixmap>(32, 32);
    red->fill(Qt::red);
    const IconBitmap picture = red;
    // The size column gets no picture from a rebuild, so the red here can come only from this
    // call. The grid holds the picture weakly, and the local pointers keep it alive until the
    // drawing is done.
    grid().setPicture(3, 1, picture);

    grid().resize(400, 200);
    QImage image(grid().size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    grid().render(&image);  // also lays the hidden grid out at its new size
    const QPoint origin = grid().viewport()->pos();

    // Column and row positions are relative to the viewport, while the image also takes in the
    // frame around it, hence the shift by the viewport's place.
    const QRect cell =
        QRect(grid().columnViewportPosition(3), grid().rowViewportPosition(1), 80, 24).translated(origin);
    // The cell of 80 by 24 pixels leaves 76 by 20 for the picture. Its two opposite corners must
    // be red, and the pixels one step in from the cell's edges, still in the margin, must not.
    const QRect inner = cell.adjusted(2, 2, -2, -2);
    EXPECT_EQ(image.pixelColor(inner.center()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(inner.topLeft()), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(inner.bottomRight()), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(cell.left() + 1, cell.center().y()), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(cell.right() - 1, cell.center().y()), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(cell.center().x(), cell.top() + 1), QColor(Qt::red));
    EXPECT_NE(image.pixelColor(cell.center().x(), cell.bottom() - 1), QColor(Qt::red));

    // The icon cell shows the row's bitmap, scaled to its inside.
    const QRect icon =
        QRect(grid().columnViewportPosition(1) + 2, grid().rowViewportPosition(1) + 2, 18, 20).translated(origin);
    // Scaling blends the icon's colours, so no particular one can be expected; it is enough that
    // something differs from the background within the 18 by 20 pixels.
    int differing = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (image.pixelColor(icon.left() + x, icon.top() + y) != grid().palette().color(QPalette::Base))
                ++differing;
    EXPECT_GT(differing, 0) << "no icon drawn in the icon cell";
}

}  // namespace
