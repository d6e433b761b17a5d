#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

// Small helpers shared by the benchmarks: a folder of many files, side-by-side timing.
namespace bench {

// A fresh folder under TMPDIR (or /tmp), removed with its files at the end.
class Folder {
public:
    Folder();
    ~Folder();
    const std::string& path() const { return path_; }
    // Creates count empty files "f<number>.<extension>" cycling through extensions.
    void fill(int count, const std::vector<std::string>& extensions);
    // Removes every file in the folder.
    void clear();
private:
    std::string path_;
};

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

// Runs baseline and candidate alternately, rounds times each (after one warm-up of each),
// prints both medians and their ratio, and returns the ratio candidate / baseline. reset, when
// given, runs untimed after each candidate run.
double sideBySide(const char* title, int rounds, const std::function<void()>& baseline,
                  const std::function<void()>& candidate, const std::function<void()>& reset = {});

// Bytes in use on the heap now.
inline size_t heapInUse() { return mallinfo2().uordblks; }

} // namespace bench
