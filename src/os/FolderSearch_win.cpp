/*
 * Walks a Windows folder once and turns each find record into an entry with a UTF-8 name, portable
 * attribute bits, size and time. forEachEntry owns the search handle and passes entries one by one
 * to a callback: searchFolder collects them and reports progress, listSubfolders keeps folder
 * names alone. Both clear their output first, so after an error it holds just what was read before
 * the failure.
 */
#include "os/FolderSearch.h"

#include "os/Wide_win.h"
#include "os/Win32Calls_win.h"

namespace os {

namespace {

// FILETIME counts 100-nanosecond steps from 1601-01-01 UTC.
constexpr std::int64_t TicksPerSecond = 10'000'000;
constexpr std::int64_t SecondsFrom1601To1970 = 11'644'473'600;

std::int64_t secondsSinceEpoch(const FILETIME& time) {
    const auto ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    // The division drops the fraction of a second: 116444736000000000 ticks give 11644473600
    // seconds, less the offset 0, the start of 1970. Earlier times come out negative.
    return ticks / TicksPerSecond - SecondsFrom1601To1970;
}

unsigned attrsOf(DWORD attributes) {
    unsigned attrs = 0;
    if (attributes & FILE_ATTRIBUTE_HIDDEN) attrs |= AttrHidden;
    if (attributes & FILE_ATTRIBUTE_SYSTEM) attrs |= AttrSystem;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) attrs |= AttrDirectory;
    if (attributes & FILE_ATTRIBUTE_ARCHIVE) attrs |= AttrArchive;
    return attrs;
}

// Calls take(entry) for every entry of the folder at path but "." and "..". One search
// gives names, attributes, sizes and times at once, so depth changes nothing here.
// Returns no error or the system's.
template <typename Take>
core::SysError forEachEntry(const std::string& path, Take take) {
    std::optional<std::wstring> pattern = wide(path);
    if (!pattern || pattern->empty()) return InvalidName;
    if (pattern->back() != L'\\' && pattern->back() != L'/') *pattern += L'\\';
    *pattern += L'*';

    WIN32_FIND_DATAW data;
    HANDLE find = win32Calls().findFirstFileEx(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                               FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        return core::SysError::fromWin32(err == ERROR_FILE_NOT_FOUND ? 0 : err);  // an empty drive root
    }
    do {
        const std::wstring_view name(data.cFileName);
        if (name == L"." || name == L"..") continue;
        const std::string bytes = narrow(name);
        DirEntry entry;
        entry.name = bytes;
        entry.attrs = attrsOf(data.dwFileAttributes);
        // The size comes in two 32-bit halves: high 1 and low 0 make 4294967296 bytes. Folders
        // keep the entry's default size.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            entry.size =
                static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
        entry.mtime = secondsSinceEpoch(data.ftLastWriteTime);
        take(entry);
    } while (win32Calls().findNextFile(find, &data));
    // Read before findClose, which may overwrite the thread's last error. Any code but
    // ERROR_NO_MORE_FILES means the listing was cut short.
    const DWORD last = GetLastError();
    win32Calls().findClose(find);
    return core::SysError::fromWin32(last == ERROR_NO_MORE_FILES ? 0 : last);
}

}  // namespace

core::SysError searchFolder(const std::string& path, SearchDepth, FolderEntries& out,
                            const std::function<void(bool allRead)>& answered) {
    out.clear();
    const core::SysError err = forEachEntry(path, [&out, &answered](const DirEntry& entry) {
        out.add(entry.name, entry.attrs, entry.size, entry.mtime);
        // The mask works as a remainder only while AnsweredEvery is a power of two.
        if ((out.size() & (AnsweredEvery - 1)) == 0 && answered) answered(false);
    });
    out.fit();
    return err;
}

core::SysError listSubfolders(const std::string& path, std::vector<std::string>& out) {
    out.clear();
    return forEachEntry(path, [&out](const DirEntry& entry) {
        if ((entry.attrs & AttrDirectory) && !(entry.attrs & (AttrHidden | AttrSystem))) out.emplace_back(entry.name);
    });
}

}  // namespace os
