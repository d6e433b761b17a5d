// The Windows layer's error paths, reached by Win32 calls made to fail or to answer as a file
// system would that the tests cannot make here (drives without a medium, network drives,
// hidden and system entries, a search cut off by the network).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "os/CurrentDir.h"
#include "os/Folder.h"
#include "os/FolderSearch.h"
#include "os/Volumes.h"
#include "TempDir.h"
#include "Win32CallsSwap.h"

namespace {

// ---- Rename: a case-only change through a temporary name, and the way back ---------------

// The moves of one rename, in order: each either goes to the real call or fails with an
// error; the first answers "done" without moving, as some file systems do for a case-only
// change, so that the rename takes the way through a temporary name.
struct MovePlan {
    explicit MovePlan(std::vector<DWORD> errors) : errors(std::move(errors)) {}
    std::vector<DWORD> errors;  // per call from the second on: 0 for the real call
    int calls = 0;
};
MovePlan* plan = nullptr;

BOOL plannedMove(const wchar_t* from, const wchar_t* to, DWORD flags) {
    const int call = plan->calls++;
    if (call == 0) return TRUE;
    const size_t step = static_cast<size_t>(call - 1);
    if (step < plan->errors.size() && plan->errors[step] != 0) {
        SetLastError(plan->errors[step]);
        return FALSE;
    }
    return os::realWin32Calls().moveFileEx(from, to, flags);
}

struct CaseChangeCase {
    const char* label;
    std::vector<DWORD> errors;       // the moves after the first: to temporary, to the new name, back
    DWORD result;                    // the rename's error
    std::vector<std::string> names;  // the folder afterwards
    bool leftAtTemporary;            // *leftAt names the temporary name
};

const CaseChangeCase CaseChanges[] = {
    {"through", {0, 0}, 0, {"photo.jpg"}, false},
    {"temporaryRefused", {ERROR_ACCESS_DENIED}, ERROR_ACCESS_DENIED, {"photo.JPG"}, false},
    {"newNameRefusedWayBack", {0, ERROR_ACCESS_DENIED, 0}, ERROR_ACCESS_DENIED, {"photo.JPG"}, false},
    {"newNameAndWayBackRefused", {0, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}, ERROR_ACCESS_DENIED, {}, true},
};

class CaseChangeWayBack : public ::testing::TestWithParam<CaseChangeCase> {};

TEST_P(CaseChangeWayBack, FileEndsUnderAKnownName) {
    const CaseChangeCase& c = GetParam();
    TempDir dir;
    dir.touch("photo.JPG", "P");
    Win32CallsSwap swap;
    MovePlan moves(c.errors);
    plan = &moves;
    os::win32Calls().moveFileEx = plannedMove;
    os::Folder folder(dir.path());
    std::string leftAt;
    const core::SysError err = folder.renameNoReplace("photo.JPG", "photo.jpg", &leftAt);
    plan = nullptr;

    EXPECT_EQ(core::SysError::fromWin32(c.result), err);
    std::vector<std::string> want = c.names;
    if (c.leftAtTemporary) {
        EXPECT_EQ(os::Folder::temporaryName("photo.JPG", 1), leftAt);
        want = {leftAt};
    } else {
        EXPECT_EQ("", leftAt);
    }
    EXPECT_EQ(want, dir.names());
    EXPECT_EQ("P", dir.read(want.empty() ? leftAt : want[0]));
}

INSTANTIATE_TEST_SUITE_P(Win32Faults, CaseChangeWayBack, ::testing::ValuesIn(CaseChanges),
                         [](const auto& info) { return std::string(info.param.label); });

// A temporary name that is taken is passed over for the next one.
TEST(Win32Faults, TakenTemporaryNameIsPassedOver) {
    TempDir dir;
    dir.touch("photo.JPG", "P");
    dir.touch(os::Folder::temporaryName("photo.JPG", 1), "T");
    Win32CallsSwap swap;
    MovePlan moves({0, 0, 0});
    plan = &moves;
    os::win32Calls().moveFileEx = plannedMove;
    EXPECT_EQ(core::SysError(), os::Folder(dir.path()).renameNoReplace("photo.JPG", "photo.jpg"));
    plan = nullptr;
    const std::vector<std::string> want = {os::Folder::temporaryName("photo.JPG", 1), "photo.jpg"};
    EXPECT_EQ(want, dir.names());
    EXPECT_EQ("T", dir.read(want[0]));
    EXPECT_EQ("P", dir.read("photo.jpg"));
}

// ---- Search: the attributes, sizes and times of the entries, and a search cut off ----------

struct FakeEntry {
    const wchar_t* name;
    DWORD attributes;
    DWORD sizeHigh;
    DWORD sizeLow;
    ULONGLONG writeTime;  // FILETIME ticks
};

struct FakeFolder {
    explicit FakeFolder(std::vector<FakeEntry> entries, DWORD firstError = 0, DWORD endError = ERROR_NO_MORE_FILES)
        : entries(std::move(entries)), firstError(firstError), endError(endError) {}
    std::vector<FakeEntry> entries;
    DWORD firstError;  // FindFirstFileEx fails with this
    DWORD endError;    // FindNextFile ends with this
    size_t next = 0;
};
FakeFolder* fake = nullptr;

void fill(WIN32_FIND_DATAW* data, const FakeEntry& entry) {
    *data = {};
    data->dwFileAttributes = entry.attributes;
    data->nFileSizeHigh = entry.sizeHigh;
    data->nFileSizeLow = entry.sizeLow;
    data->ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(entry.writeTime);
    data->ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(entry.writeTime >> 32);
    wcsncpy(data->cFileName, entry.name, MAX_PATH - 1);
}

HANDLE fakeFirst(const wchar_t*, FINDEX_INFO_LEVELS, void* data, FINDEX_SEARCH_OPS, void*, DWORD) {
    if (fake->firstError != 0) {
        SetLastError(fake->firstError);
        return INVALID_HANDLE_VALUE;
    }
    fake->next = 1;
    fill(static_cast<WIN32_FIND_DATAW*>(data), fake->entries[0]);
    return reinterpret_cast<HANDLE>(fake);
}

BOOL fakeNext(HANDLE, WIN32_FIND_DATAW* data) {
    if (fake->next >= fake->entries.size()) {
        SetLastError(fake->endError);
        return FALSE;
    }
    fill(data, fake->entries[fake->next++]);
    return TRUE;
}

BOOL fakeClose(HANDLE) {
    return TRUE;
}

// 2021-04-01 00:00:00 UTC as FILETIME ticks.
constexpr ULONGLONG April2021 = (1617235200ULL + 11644473600ULL) * 10000000ULL;

class FakeSearch : public ::testing::Test {
protected:
    void use(FakeFolder& folder) {
        fake = &folder;
        os::win32Calls().findFirstFileEx = fakeFirst;
        os::win32Calls().findNextFile = fakeNext;
        os::win32Calls().findClose = fakeClose;
    }
    void TearDown() override { fake = nullptr; }
    Win32CallsSwap swap_;
};

TEST_F(FakeSearch, AttributesSizesAndTimesAreMapped) {
    FakeFolder folder({
        {L".", FILE_ATTRIBUTE_DIRECTORY, 0, 0, April2021},
        {L"..", FILE_ATTRIBUTE_DIRECTORY, 0, 0, April2021},
        {L"plain.txt", FILE_ATTRIBUTE_NORMAL, 0, 10, April2021},
        {L"読み取り.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE, 0, 20, April2021 + 10000000},
        {L"hidden.txt", FILE_ATTRIBUTE_HIDDEN, 0, 30, April2021},
        {L"pagefile.sys", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, 1, 0, April2021},
        {L"folder", FILE_ATTRIBUTE_DIRECTORY, 0, 4096, April2021},
        {L"hidden folder", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 0, 0, April2021},
        {L"System Volume Information", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM, 0, 0, April2021},
    });
    use(folder);
    os::FolderEntries entries;
    ASSERT_EQ(core::SysError(), os::searchFolder("C:\\somewhere", os::SearchDepth::Details, entries));
    struct Want {
        unsigned attrs;
        std::int64_t size;
        std::int64_t mtime;
    };
    const std::map<std::string, Want> want = {
        {"plain.txt", {0, 10, 1617235200}},
        {"読み取り.txt", {os::AttrArchive, 20, 1617235201}},
        {"hidden.txt", {os::AttrHidden, 30, 1617235200}},
        {"pagefile.sys", {os::AttrHidden | os::AttrSystem, 4294967296, 1617235200}},
        {"folder", {os::AttrDirectory, 0, 1617235200}},
        {"hidden folder", {os::AttrDirectory | os::AttrHidden, 0, 1617235200}},
        {"System Volume Information", {os::AttrDirectory | os::AttrSystem, 0, 1617235200}},
    };
    ASSERT_EQ(want.size(), entries.size());
    for (const os::DirEntry entry : entries) {
        const auto w = want.find(std::string(entry.name));
        ASSERT_NE(w, want.end()) << entry.name;
        EXPECT_EQ(w->second.attrs, entry.attrs) << entry.name;
        EXPECT_EQ(w->second.size, entry.size) << entry.name;
        EXPECT_EQ(w->second.mtime, entry.mtime) << entry.name;
    }

    folder.next = 0;
    std::vector<std::string> subfolders;
    ASSERT_EQ(core::SysError(), os::listSubfolders("C:\\somewhere", subfolders));
    EXPECT_EQ(std::vector<std::string>{"folder"}, subfolders);  // hidden and system ones left out
}

struct SearchFault {
    const char* label;
    DWORD firstError;
    DWORD endError;
    DWORD result;
};

const SearchFault SearchFaultRows[] = {
    {"emptyDriveRoot", ERROR_FILE_NOT_FOUND, ERROR_NO_MORE_FILES, 0},
    {"refused", ERROR_ACCESS_DENIED, ERROR_NO_MORE_FILES, ERROR_ACCESS_DENIED},
    {"driveNotReady", ERROR_NOT_READY, ERROR_NO_MORE_FILES, ERROR_NOT_READY},
    {"networkGoneMidway", 0, ERROR_NETNAME_DELETED, ERROR_NETNAME_DELETED},
};

class SearchFaults : public FakeSearch, public ::testing::WithParamInterface<SearchFault> {};

TEST_P(SearchFaults, TheSystemsErrorIsReported) {
    const SearchFault& c = GetParam();
    FakeFolder folder({{L"a.txt", FILE_ATTRIBUTE_ARCHIVE, 0, 1, April2021}}, c.firstError, c.endError);
    use(folder);
    os::FolderEntries entries;
    EXPECT_EQ(core::SysError::fromWin32(c.result),
              os::searchFolder("C:\\somewhere", os::SearchDepth::Details, entries));
    folder.next = 0;
    std::vector<std::string> subfolders;
    EXPECT_EQ(core::SysError::fromWin32(c.result), os::listSubfolders("C:\\somewhere", subfolders));
}

INSTANTIATE_TEST_SUITE_P(Win32Faults, SearchFaults, ::testing::ValuesIn(SearchFaultRows),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Drives and the current directory -----------------------------------------------------

DWORD fakeDriveStrings(DWORD size, wchar_t* buffer) {
    static const wchar_t drives[] = L"Z:\\\0A:\\\0C:\\\0D:\\\0N:\\\0P:\\\0Q:\\\0";
    const DWORD length = sizeof drives / sizeof drives[0] - 1;
    if (size <= length) return length + 1;
    std::copy(drives, drives + length + 1, buffer);
    return length;
}

UINT fakeDriveType(const wchar_t* root) {
    switch (root[0]) {
    case L'A': return DRIVE_REMOVABLE;
    case L'C': return DRIVE_FIXED;
    case L'D': return DRIVE_CDROM;
    case L'N':
    case L'P': return DRIVE_REMOTE;
    case L'Q': return DRIVE_NO_ROOT_DIR;
    default: return DRIVE_RAMDISK;
    }
}

BOOL fakeVolumeInformation(const wchar_t* root, wchar_t* label, DWORD labelSize, DWORD*, DWORD*, DWORD*, wchar_t*,
                           DWORD) {
    const wchar_t* text = nullptr;
    switch (root[0]) {
    case L'C': text = L"Windows"; break;
    case L'P': text = L"Archive"; break;
    case L'Z': text = L"ＲＡＭ"; break;
    default: SetLastError(ERROR_NOT_READY); return FALSE;  // no medium, or the server is gone
    }
    wcsncpy(label, text, labelSize);
    return TRUE;
}

DWORD fakeConnection(const wchar_t* drive, wchar_t* remote, DWORD* size) {
    if (drive[0] != L'N') return ERROR_CONNECTION_UNAVAIL;
    static const wchar_t name[] = L"\\\\Server\\Share";
    if (*size < std::size(name)) {
        *size = std::size(name);
        return ERROR_MORE_DATA;
    }
    std::copy(std::begin(name), std::end(name), remote);
    return NO_ERROR;
}

TEST(Win32Faults, DrivesOfEveryKindAndState) {
    Win32CallsSwap swap;
    os::win32Calls().getLogicalDriveStrings = fakeDriveStrings;
    os::win32Calls().getDriveType = fakeDriveType;
    os::win32Calls().getVolumeInformation = fakeVolumeInformation;
    os::win32Calls().getConnection = fakeConnection;
    std::vector<std::string> texts;
    for (const os::Volume& volume : os::listVolumes()) texts.push_back(os::volumeEntryText(volume));
    // A: removable, no label asked; C: its label; D: a CD drive without a disc; N: the remote
    // name (asked again with a larger buffer); P: a network drive whose remote name cannot be
    // read, so its label; Q: no root, left out; Z: a RAM disk with a full-width label.
    const std::vector<std::string> want = {"a:",           "c: [windows]", "d: []", "n: \\\\server\\share",
                                           "p: [archive]", "z: [ｒａｍ]"};
    EXPECT_EQ(want, texts);
}

BOOL refuseNotReady(const wchar_t*) {
    SetLastError(ERROR_NOT_READY);
    return FALSE;
}

DWORD currentDirGone(DWORD, wchar_t*) {
    SetLastError(ERROR_NETNAME_DELETED);
    return 0;
}

TEST(Win32Faults, RefusedCurrentDirectoryIsReported) {
    Win32CallsSwap swap;
    os::win32Calls().setCurrentDirectory = refuseNotReady;
    EXPECT_EQ(core::SysError::fromWin32(ERROR_NOT_READY), os::setCurrentDir("A:"));
    os::win32Calls().getCurrentDirectory = currentDirGone;
    core::SysError err;
    EXPECT_EQ("", os::currentDir(err));
    EXPECT_EQ(core::SysError::fromWin32(ERROR_NETNAME_DELETED), err);
}

}  // namespace
