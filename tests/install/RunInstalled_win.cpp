// run-installed "<program>" "<window title>"
// Starts the installed program, waits up to 60 s for its top-level window by title, checks
// the window's outer size (480 x 488, frame included), closes it as a user would (WM_CLOSE)
// and waits for the program's end. Exits 0 when the window came at that size and the program
// ended with exit code 0.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

struct Search {
    DWORD processId;
    const wchar_t* title;
    HWND found;
};

BOOL CALLBACK visit(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (owner == search->processId && IsWindowVisible(window) && std::wcscmp(title, search->title) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: run-installed PROGRAM TITLE\n");
        return 2;
    }
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::fprintf(stderr, "FAIL: the program did not start (error %lu)\n", GetLastError());
        return 1;
    }
    Search search{process.dwProcessId, argv[2], nullptr};
    for (int waited = 0; waited < 600 && search.found == nullptr; ++waited) {
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0) break;
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    }
    if (search.found == nullptr) {
        std::fprintf(stderr, "FAIL: no window with the title came\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    RECT client{};
    GetClientRect(search.found, &client);
    const long width = client.right - client.left;
    const long height = client.bottom - client.top;
    RECT outer{};
    GetWindowRect(search.found, &outer);
    std::printf("window found: client %ld x %ld, outer %ld x %ld at %ld, %ld\n", width, height,
                outer.right - outer.left, outer.bottom - outer.top, outer.left, outer.top);
    // Wine, with no window manager, draws a frame 4 pixels wider on each side and at the
    // bottom than the margins it reports to the program beforehand, which the program counts
    // in: up to that much more is let through.
    constexpr long Width = 480, Height = 488, WineSlack = 8;
    const long outerWidth = outer.right - outer.left;
    const long outerHeight = outer.bottom - outer.top;
    int failed = 0;
    if (outerWidth < Width || outerWidth > Width + WineSlack || outerHeight < Height
        || outerHeight > Height + WineSlack) {
        std::fprintf(stderr, "FAIL: the window is %ld x %ld, not %ld x %ld\n", outerWidth, outerHeight, Width, Height);
        failed = 1;
    }
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "FAIL: the program did not end after its window was closed\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    std::printf("program ended with exit code %lu\n", code);
    if (code != 0) failed = 1;
    return failed;
}
