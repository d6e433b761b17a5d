#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// Small helpers shared by the benchmarks: a folder of many files, side-by-side timing.
namespace bench {

// A fresh folder under TMPDIR (or /tmp), removed with its files at the end.
class Folder {
public:
    Folder();
    // The folder with count files of the first kindCount kinds, as fill makes them.
    Folder(int count, size_t kindCount);
    ~Folder();
    const std::string& path() const { return path_; }
    // Creates count empty files "f<number>.<extension>" cycling through extensions; with
    // EXTCHANGE_BENCH_NAMES=mixed, names as users have them instead (three in four Japanese,
    // 5 to 120 bytes with spaces and several periods, 22 suffixes of mixed case, one name in
    // ten without one), the same every time.
    void fill(int count, const std::vector<std::string>& extensions);
    // Removes every file in the folder.
    void clear();

private:
    std::string path_;
};

// Before the QApplication: its windows offscreen unless the caller chose a platform.
void offscreenUnlessChosen();

// For a program that times the baseline and the program in turn in one process, first thing:
// fixed allocator thresholds. glibc raises the size from which it takes blocks straight from
// the system each time such a block is freed, so what one side freed last would decide where
// the other side's blocks come from and what they cost (a baseline measured 48 or 77 ms by
// that alone). Fixed, every large block of either side comes fresh from the system.
void sameHeapForBoth();

// The number of files the benchmark makes: its first argument, else fallback.
int fileCount(int argc, char** argv, int fallback);

// The extensions of the first count (up to 20) common kinds of file, for Folder::fill.
std::vector<std::string> kinds(size_t count);

// The baselines' reading of a folder, as plainly as a program does it: take(name) for every
// entry whose name does not start with '.'; with regularOnly, only for those that fstatat
// (through links) finds to be regular files.
template <typename Take>
void readFolder(const std::string& path, bool regularOnly, Take take) {
    DIR* d = opendir(path.c_str());
    const int fd = dirfd(d);
    struct stat st {};
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (!regularOnly || (fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))) take(e->d_name);
    }
    closedir(d);
}

// What the benchmarks of the main window start from, made after the QApplication: type names
// and icons as the program shows them (its icon theme, the Japanese locale), a folder of
// files of 20 kinds (their number from the first argument, else 100,000), and an empty
// folder, made the current directory so that a window made next starts there.
struct WindowFolders {
    WindowFolders(int argc, char** argv);
    int count;
    Folder full;
    Folder empty;
};

// The baseline of opening a folder: its names read as readFolder reads them, then sorted as
// by sortNames. Returns the number of names.
size_t readAndSort(const std::string& path, bool regularOnly);

// Seconds taken by one call of f.
inline double seconds(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs baseline and candidate rounds times each (after one warm-up of each), taking turns at
// going first, prints both medians with their spread and their ratio, and returns the ratio
// candidate / baseline. reset, when given, runs untimed after each candidate run; the medians
// go to baseSeconds and oursSeconds when given.
double sideBySide(const char* title, int rounds, const std::function<void()>& baseline,
                  const std::function<void()>& candidate, const std::function<void()>& reset = {},
                  double* baseSeconds = nullptr, double* oursSeconds = nullptr);

// Bytes in use on the heap now, large blocks (given by the system one by one) included.
inline size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Sorts names as the file list orders them, by the fastest plain means: in the C locale, byte
// keys with ASCII letters folded (std::sort); else the locale's collation keys with case
// ignored. Returns the order.
std::vector<size_t> sortNames(const std::vector<std::string>& names);

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"), or -1.
long statusKiB(const char* field);

// One row of the table that bench/run-all prints: what was measured, the goal, the baseline's
// and the program's figures, their ratio and whether the goal is met. Printed as one
// tab-separated line starting with "RESULT".
void result(const std::string& measure, const std::string& goal, const std::string& baseline,
            const std::string& program, double ratio, bool met);

// The same for a figure shown beside the goals, with no goal of its own.
void shown(const std::string& measure, const std::string& baseline, const std::string& program, double ratio);

// A figure with its unit, for result(): "123.4 ms".
std::string ms(double seconds);
std::string mib(double kib);

}  // namespace bench
