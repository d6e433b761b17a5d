// Renaming inside a folder never replaces an entry: the same table on every system.
#include <gtest/gtest.h>

#include <map>

#include "os/Folder.h"
#include "TempDir.h"

namespace {

// What each entry of the folder is: "file:<content>" or "dir".
std::map<std::string, std::string> snapshot(const TempDir& dir) {
    // The map makes the comparison independent of the order in which names() lists the entries. A
    // file keeps its content, so a.txt holding A becomes "file:A" and an overwritten file shows up
    // as a difference; a folder is recorded as "dir" alone, without what is inside it.
    std::map<std::string, std::string> out;
    for (const std::string& name : dir.names()) out[name] = dir.isFolder(name) ? "dir" : "file:" + dir.read(name);
    return out;
}

struct Outcome {
    // Also picks the folder expected afterwards: None means the entry has moved, anything else
    // that nothing has changed. A row with anyRefusal must therefore still name a refusal here, as
    // nameTooLong does with Other.
    Refusal refusal;
    const char* reason = nullptr;  // why this system answers differently, in a word
    // The exact refusal is then not compared, only that it is not None.
    bool anyRefusal = false;       // refused, for a reason this system words its own way
};

struct RenameCase {
    const char* label;
    // Fills the empty temporary folder before the rename. It is a plain function pointer, so the
    // lambdas in the table cannot capture anything.
    void (*setup)(const TempDir&);
    std::string oldName;
    // A std::string rather than a C string because nulInNewName has a NUL inside: as a C string
    // its five bytes would end after "a.t".
    std::string newName;
    Outcome posix;
    Outcome windows;
};

// 251 + 4 = 255, so longestName just fits, while nameTooLong adds ".x" and reaches 257.
const std::string LongName = std::string(251, 'n') + ".txt";  // 255 bytes or characters, the limit

// clang-format off
const RenameCase Cases[] = {
    {"plain", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "a.txt.bak", {Refusal::None}, {Refusal::None}},
    {"targetIsFile", [](const TempDir& d) { d.touch("a.txt", "A"); d.touch("a.bak", "B"); }, "a.txt", "a.bak",
     {Refusal::Taken}, {Refusal::Taken}},
    {"targetIsFolder", [](const TempDir& d) { d.touch("a.txt", "A"); d.mkdir("a.bak"); }, "a.txt", "a.bak",
     {Refusal::Taken}, {Refusal::Taken}},
    {"targetIsReadOnlyFile",
     [](const TempDir& d) { d.touch("a.txt", "A"); d.touch("a.bak", "B"); d.setReadOnly("a.bak"); }, "a.txt", "a.bak", {Refusal::Taken}, {Refusal::Taken}},
    {"sameName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "a.txt", {Refusal::None}, {Refusal::None}},
    {"sameNameMissing", [](const TempDir& d) { d.touch("b.txt", "B"); }, "a.txt", "a.txt", {Refusal::Missing},
     {Refusal::Missing}},
    {"sourceMissing", [](const TempDir& d) { d.touch("b.txt", "B"); }, "a.txt", "a.bak", {Refusal::Missing},
     {Refusal::Missing}},
    {"folderSource", [](const TempDir& d) { d.mkdir("d"); d.touch("d/inner", "I"); }, "d", "d.old", {Refusal::None},
     {Refusal::None}},
    {"readOnlySource", [](const TempDir& d) { d.touch("a.txt", "A"); d.setReadOnly("a.txt"); }, "a.txt", "a.bak",
     {Refusal::None}, {Refusal::None}},
    {"utf8Name", [](const TempDir& d) { d.touch("写真.JPG", "P"); }, "写真.JPG", "写真.jpg.bak", {Refusal::None},
     {Refusal::None}},
    {"halfWidthKana", [](const TempDir& d) { d.touch("ﾌｧｲﾙ.txt", "K"); }, "ﾌｧｲﾙ.txt", "ﾌｧｲﾙ.bak", {Refusal::None},
     {Refusal::None}},
    {"caseOnlyChange", [](const TempDir& d) { d.touch("photo.JPG", "P"); }, "photo.JPG", "photo.jpg",
     {Refusal::None}, {Refusal::None}},
    {"otherFileUnderAnotherCase", [](const TempDir& d) { d.touch("a.txt", "A"); d.touch("b.txt", "B"); }, "a.txt",
     "B.TXT", {Refusal::None}, {Refusal::Taken, "case"}},
    {"longestName", [](const TempDir& d) { d.touch("s", "S"); }, "s", LongName, {Refusal::None}, {Refusal::None}},
    {"nameTooLong", [](const TempDir& d) { d.touch("s", "S"); }, "s", LongName + ".x", {Refusal::BadName},
     {Refusal::Other, "wording", true}},
    {"slashInNewName", [](const TempDir& d) { d.touch("a.txt", "A"); d.mkdir("sub"); }, "a.txt", "sub/a.txt",
     {Refusal::BadName}, {Refusal::BadName}},
    {"backslashInNewName", [](const TempDir& d) { d.touch("a.txt", "A"); d.mkdir("sub"); }, "a.txt", "sub\\a.txt",
     {Refusal::None, "letter"}, {Refusal::BadName}},
    {"colonInNewName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "a.txt:x", {Refusal::None, "letter"},
     {Refusal::BadName}},
    {"dotDotAsNewName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "..", {Refusal::BadName},
     {Refusal::BadName}},
    {"nulInNewName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", std::string("a.t\0x", 5),
     {Refusal::BadName}, {Refusal::BadName}},
    {"emptyNewName", [](const TempDir& d) { d.touch("a.txt", "A"); }, "a.txt", "", {Refusal::BadName},
     {Refusal::BadName}},
};
// clang-format on

void PrintTo(const RenameCase& c, std::ostream* out) {
    *out << c.label;
}

// Holds no state: each row builds its own TempDir in the test body, so no row sees another's
// files.
class RenameOnThisSystem : public ::testing::TestWithParam<RenameCase> {};

// The folder's names after a rename, whatever the system: case-insensitive systems list
// each name once.
TEST_P(RenameOnThisSystem, OutcomeOnThisSystem) {
    const RenameCase& c = GetParam();
    const Outcome& expected = thisSystem() == System::Windows ? c.windows : c.posix;
    TempDir dir;
    c.setup(dir);
    auto before = snapshot(dir);
    auto after = before;
    // The expected folder is the old one with its key moved: "plain" turns {a.txt: file:A} into
    // {a.txt.bak: file:A}. Equal names must skip this, since sameName would assign the entry to
    // itself and then erase it, leaving an empty folder as the expectation.
    if (expected.refusal == Refusal::None && c.oldName != c.newName) {
        after[c.newName] = after[c.oldName];
        after.erase(c.oldName);
    }

    os::Folder folder(dir.path());
    // Stops the row here, because a rename on a folder that did not open would say nothing about
    // the names.
    ASSERT_FALSE(folder.error());
    const core::SysError err = folder.renameNoReplace(c.oldName, c.newName);
    if (expected.anyRefusal)
        EXPECT_NE(Refusal::None, refusalOf(err));
    else
        EXPECT_EQ(expected.refusal, refusalOf(err)) << ::testing::PrintToString(err);
    // Compared after a refusal too: in targetIsFile both a.txt with A and a.bak with B must still
    // be there, which the returned error alone would not show.
    EXPECT_EQ(expected.refusal == Refusal::None ? after : before, snapshot(dir));
}

// The label becomes part of the test's name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, RenameOnThisSystem, ::testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FolderOpen, MissingFolderReportsItsError) {
    TempDir dir;
    os::Folder folder(dir / "gone");
    // The constructor keeps its error for error() to report, and a later rename on the same object
    // has to answer with the same refusal.
    EXPECT_EQ(Refusal::Missing, refusalOf(folder.error()));
    EXPECT_EQ(Refusal::Missing, refusalOf(folder.renameNoReplace("a", "b")));
}

TEST(FolderOpen, FileIsNoFolder) {
    TempDir dir;
    dir.touch("f");
    os::Folder folder(dir / "f");
    // The path exists here, so the refusal must be told apart from Missing.
    EXPECT_EQ(Refusal::NotAFolder, refusalOf(folder.error()));
}

}  // namespace
