// Add's rename where the file system has neither RENAME_NOREPLACE nor hard links (exFAT or FAT
// through FUSE), in a folder given on the command line, on a volume the caller mounted:
//   mount.exfat-fuse /dev/loopN /mnt/x && bench_rename_fallback /mnt/x [files]
// Side by side, rounds in turn: a plain loop of the same fallback (reserve the name with O_EXCL
// under a lease, look at it once, rename onto it), and the program's rename of the same names
// through one open folder. Shown beside them: the same loop as it asks without remembering what
// the folder refused (RENAME_NOREPLACE, a hard link and a stat first, every file).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BenchUtil.h"
#include "os/Folder.h"

namespace {

std::vector<std::string> makeFiles(const std::string& folder, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Names as users have them: Japanese, spaces, several periods.
        names.push_back("写真 " + std::to_string(i) + ".2024.旅行.JPG");
        const int fd = ::open((folder + "/" + names.back()).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0) ::close(fd);
    }
    return names;
}

void renameBack(const std::string& folder, const std::vector<std::string>& names) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (const auto& n : names) ::renameat(dirFd, (n + ".bak").c_str(), dirFd, n.c_str());
    ::close(dirFd);
}

// The fallback itself, for one file: the name reserved under a lease, one look, the rename.
void fallback(int dirFd, const std::string& from, const std::string& to) {
    const int fd = ::openat(dirFd, to.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat made {
    }, now{};
    ::fstat(fd, &made);
    ::fcntl(fd, F_SETSIG, SIGURG);
    ::fcntl(fd, F_SETLEASE, F_WRLCK);
    ::fstatat(dirFd, to.c_str(), &now, AT_SYMLINK_NOFOLLOW);
    ::fcntl(fd, F_GETLEASE);
    ::renameat(dirFd, from.c_str(), dirFd, to.c_str());
    ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_rename_fallback <folder on exFAT or FAT through FUSE> [files]\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/bench-rename";
    const int count = argc > 2 ? std::atoi(argv[2]) : 2000;
    ::mkdir(folder.c_str(), 0755);
    const std::vector<std::string> names = makeFiles(folder, count);

    // Rounds in turn, each side once a round, every name back where it was between (untimed).
    const auto plainLoop = [&](bool askEveryFile) {
        const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        for (const auto& n : names) {
            const std::string to = n + ".bak";
            if (askEveryFile) {
                struct stat st {};
                ::renameat2(dirFd, n.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE);
                ::fstatat(dirFd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW);
                ::linkat(dirFd, n.c_str(), dirFd, to.c_str(), 0);
            }
            fallback(dirFd, n, to);
        }
        ::close(dirFd);
    };
    std::vector<double> base, ours, asking;
    for (int round = 0; round < 6; ++round) {
        const double b = bench::seconds([&] { plainLoop(false); });
        renameBack(folder, names);
        int failed = 0;
        const double o = bench::seconds([&] {
            os::Folder target(folder);
            for (const auto& n : names) failed += target.renameNoReplace(n, n + ".bak") ? 1 : 0;
        });
        renameBack(folder, names);
        if (failed) std::printf("%d renames failed\n", failed);
        const double a = bench::seconds([&] { plainLoop(true); });
        renameBack(folder, names);
        if (round == 0) continue;  // warm-up
        base.push_back(b);
        ours.push_back(o);
        asking.push_back(a);
    }
    const double perBase = bench::median(base) / count * 1e6, perOurs = bench::median(ours) / count * 1e6;
    std::printf(
        "%d files, median of 5 rounds, per file: plain fallback %.1f us, the program %.1f us (ratio %.2f); "
        "the plain loop asking again every file %.1f us\n",
        count, perBase, perOurs, perOurs / perBase, bench::median(asking) / count * 1e6);
    std::printf("spread: plain %.1f-%.1f us, program %.1f-%.1f us\n",
                *std::min_element(base.begin(), base.end()) / count * 1e6,
                *std::max_element(base.begin(), base.end()) / count * 1e6,
                *std::min_element(ours.begin(), ours.end()) / count * 1e6,
                *std::max_element(ours.begin(), ours.end()) / count * 1e6);
    for (const auto& n : names) ::unlink((folder + "/" + n).c_str());
    ::rmdir(folder.c_str());
    return 0;
}
