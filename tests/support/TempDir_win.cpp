/*
 * Does the test folder's work through the wide Win32 calls while callers see only UTF-8 strings.
 * Each name is joined to path_ in UTF-8 and widened just before the system call, and names coming
 * back are narrowed again. Failed setup steps throw std::runtime_error; queries answer false or an
 * empty result instead. The destructor walks the tree with the same listing helper that names()
 * uses.
 */
#include "TempDir.h"

#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "os/Utf16.h"

namespace {

// Throws on text that is not UTF-8 rather than reaching for a wrong name. The copy goes unit by
// unit, which fits because wchar_t is 16 bits on Windows.
std::wstring wide(const std::string& text) {
    const std::optional<std::u16string> u16 = os::toUtf16(text);
    if (!u16) throw std::runtime_error("not UTF-8: " + text);
    return std::wstring(u16->begin(), u16->end());
}

// Views the wide text as UTF-16 in place, with no copy before the conversion; both character types
// have the same size here.
std::string narrow(const std::wstring& text) {
    return os::toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}

// The names in folder (not "." or "..").
std::vector<std::wstring> listNames(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    // A folder that is missing or cannot be read gives an empty list, so callers cannot tell it
    // from an empty one.
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

// The read-only attribute has to go first, because DeleteFileW refuses such files. Children go
// before their folder, because RemoveDirectoryW takes only an empty one.
void removeTree(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);  // tests make files read-only
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        for (const std::wstring& name : listNames(path)) removeTree(path + L"\\" + name);
        RemoveDirectoryW(path.c_str());
    } else {
        DeleteFileW(path.c_str());
    }
}

// GetCurrentDirectoryW returns the length without the terminator when the path fits, and the size
// needed with it when not. A path of 300 characters first returns 301, the buffer grows to 301,
// and the second call returns 300, which is below the size and ends the loop. Failure gives an
// empty string.
std::wstring currentDirectory() {
    std::vector<wchar_t> buf(MAX_PATH);
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(buf.size()), buf.data());
        if (n == 0) return {};
        if (n < buf.size()) return std::wstring(buf.data(), n);
        buf.resize(n);
    }
}

}  // namespace

TempDir::TempDir() {
    wchar_t base[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, base) == 0) throw std::runtime_error("no temp folder");
    // Only a name already taken leads to another try; any other error throws at once. The attempt
    // number alone makes the next candidate differ when the tick count has not moved. With
    // attempts 0 to 101 all taken, the last one throws.
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring candidate = std::wstring(base) + L"extchange-test-" + std::to_wstring(GetCurrentProcessId())
                                       + L"-" + std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(attempt);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            // The long, full spelling, as the system reports it for the current directory.
            wchar_t full[32768];
            const DWORD n = GetLongPathNameW(candidate.c_str(), full, 32768);
            // Falls back to the spelling used for creation when the long one cannot be had: 0
            // means failure, and 32768 or more means it did not fit.
            path_ = narrow(n > 0 && n < 32768 ? std::wstring(full, n) : candidate);
            return;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS || attempt > 100)
            throw std::runtime_error("cannot make a temp folder");
    }
}

TempDir::~TempDir() {
    removeTree(wide(path_));
}

std::string TempDir::operator/(const std::string& name) const {
    return path_ + "\\" + name;
}

void TempDir::touch(const std::string& name, const std::string& content) const {
    // CREATE_NEW makes an existing name an error, so a test cannot overwrite a file by accident.
    HANDLE file =
        CreateFileW(wide(*this / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + name);
    DWORD written = 0;
    // Empty content skips the write; written then stays 0 and still matches the size below.
    const BOOL ok =
        content.empty() || WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != content.size()) throw std::runtime_error("cannot write " + name);
}

void TempDir::mkdir(const std::string& name) const {
    if (!CreateDirectoryW(wide(*this / name).c_str(), nullptr)) throw std::runtime_error("cannot mkdir " + name);
}

bool TempDir::exists(const std::string& name) const {
    return GetFileAttributesW(wide(*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool TempDir::isFolder(const std::string& name) const {
    const DWORD attributes = GetFileAttributesW(wide(*this / name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void TempDir::setTime(const std::string& name, long long seconds) const {
    HANDLE file = CreateFileW(wide(*this / name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);  // folders too
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + name);
    // FILETIME counts steps of 100 nanoseconds from 1601, so the seconds are shifted to that start
    // and multiplied by ten million. For seconds = 0 this gives 116444736000000000, which is then
    // split into its low and high 32 bits.
    const auto ticks = static_cast<unsigned long long>((seconds + 11'644'473'600LL) * 10'000'000LL);
    FILETIME time{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    // The two null pointers leave the creation and last-access times as they are.
    const BOOL ok = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    if (!ok) throw std::runtime_error("cannot set the time of " + name);
}

void TempDir::setReadOnly(const std::string& name) const {
    const std::wstring path = wide(*this / name);
    // The present attributes are read first so that the others survive when read-only is added.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES
        || !SetFileAttributesW(path.c_str(), attributes | FILE_ATTRIBUTE_READONLY))
        throw std::runtime_error("cannot make read-only " + name);
}

// A file that cannot be opened reads as empty. The loop takes up to 4096 bytes at a time and ends
// when a read succeeds with 0 bytes, the end of the file, or fails.
std::string TempDir::read(const std::string& name) const {
    HANDLE file = CreateFileW(wide(*this / name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(file, buf, sizeof buf, &got, nullptr) && got > 0) content.append(buf, got);
    CloseHandle(file);
    return content;
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> out;
    for (const std::wstring& name : listNames(wide(path_))) out.push_back(narrow(name));
    // Sorted after narrowing, so the order is that of the UTF-8 bytes, as the header promises, and
    // not that of the UTF-16 units.
    std::sort(out.begin(), out.end());
    return out;
}

System thisSystem() {
    return System::Windows;
}

CwdGuard::CwdGuard() {
    // An empty saved_ means the directory could not be read, and the destructor then changes
    // nothing.
    saved_ = narrow(currentDirectory());
}

CwdGuard::~CwdGuard() {
    if (!saved_.empty()) SetCurrentDirectoryW(wide(saved_).c_str());
}
