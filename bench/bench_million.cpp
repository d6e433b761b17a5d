// A folder of 1,000,000 files: the program launched in it until its window is first painted
// and it ends, side by side with `ls -l` of the same folder (its output to /dev/null) until it
// ends, the two taking turns at going first; then, in launches of their own, the program's
// memory: its peak over a launch and a second listing, what it holds per listed entry, and
// what it gives back in an empty folder against what it takes at start-up there.
//   bench_million [files] [rounds]     (defaults: 1,000,000 files, 5 rounds; 0: memory only)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <QApplication>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "BenchUtil.h"
#include "FirstPaint.h"
#include "ui/Application.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/Main.h"

namespace {

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What a launch of the program for memory reports to the parent, in KiB resident.
struct Report {
    long first = 0;   // after the first listing (the window shown)
    long away = 0;    // after moving to an empty folder
    long second = 0;  // after opening the big folder again
    // Of first and away, the pages of files mapped in (libraries, the type and icon data).
    long firstFiles = 0;
    long awayFiles = 0;
};

// The program in the current folder, ended as soon as its window is first painted (tearing
// down what it holds is not part of the measure). With a report descriptor, it first moves
// to away and back and reports its resident size on the way; with away empty, only its size
// at the first paint.
int runOurs(int argc, char** argv, const std::string& away, int fd) {
    TApplication app(argc, argv);
    MainForm = new TMainForm;
    bench::FirstPaint watcher(MainForm, [&] {
        if (fd < 0) std::_Exit(0);
        Report report;
        report.first = bench::statusKiB("VmRSS");
        report.firstFiles = bench::statusKiB("RssFile");
        if (!away.empty()) {
            const std::string big = MainForm->DirectoryListBox1->FolderPath();
            MainForm->DirectoryListBox1->openFolder(away);
            QApplication::processEvents();
            report.away = bench::statusKiB("VmRSS");
            report.awayFiles = bench::statusKiB("RssFile");
            MainForm->DirectoryListBox1->openFolder(big);
            QApplication::processEvents();
            report.second = bench::statusKiB("VmRSS");
        }
        if (write(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) std::_Exit(4);
        std::_Exit(0);
    });
    MainForm->show();
    return app.exec();
}

struct Run {
    double seconds = 0;
    long maxRssKiB = 0;
    Report report;
};

// Runs argv as a child in folder with its output to /dev/null; seconds until it ends. One that
// reports gets a pipe's descriptor as its last argument.
Run child(const std::vector<std::string>& args, const std::string& folder, bool reports) {
    int fds[2] = {-1, -1};
    if (reports && pipe(fds) != 0) std::exit(1);
    const double t0 = monotonicSeconds();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(2);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        std::vector<std::string> all = args;
        if (reports) all.push_back(std::to_string(fds[1]));
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(3);
    }
    Run run;
    if (reports) {
        close(fds[1]);
        if (read(fds[0], &run.report, sizeof run.report) != static_cast<ssize_t>(sizeof run.report))
            std::fprintf(stderr, "%s reported nothing\n", args[0].c_str());
        close(fds[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = monotonicSeconds() - t0;
    run.maxRssKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", args[0].c_str());
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    if (argc == 4 && std::strcmp(argv[1], "--ours") == 0) return runOurs(argc, argv, argv[2], std::atoi(argv[3]));
    if (argc == 2 && std::strcmp(argv[1], "--ours") == 0) return runOurs(argc, argv, {}, -1);

    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    const int count = bench::fileCount(argc, argv, 1000000);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    bench::Folder big;
    bench::Folder away;
    std::printf("making %d files in %s\n", count, big.path().c_str());
    std::fflush(stdout);
    big.fill(count, bench::kinds(20));

    const std::vector<std::string> ls = {"ls", "-l", big.path()};
    const std::vector<std::string> ours = {self, "--ours"};
    std::vector<double> lsSeconds, oursSeconds;
    // A launch of each first, untimed, so that neither meets the folder fresh from its making.
    if (rounds > 0) {
        child(ls, big.path(), false);
        child(ours, big.path(), false);
    }
    for (int round = 0; round < rounds; ++round) {
        // The program goes first in odd rounds, ls in even ones.
        if (round % 2 == 0) oursSeconds.push_back(child(ours, big.path(), false).seconds);
        lsSeconds.push_back(child(ls, big.path(), false).seconds);
        if (round % 2 != 0) oursSeconds.push_back(child(ours, big.path(), false).seconds);
        std::printf("round %d: ls -l %.2f s, ours %.2f s\n", round + 1, lsSeconds.back(), oursSeconds.back());
        std::fflush(stdout);
    }
    const auto spread = [](const std::vector<double>& v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f to %.2f s", *std::min_element(v.begin(), v.end()),
                      *std::max_element(v.begin(), v.end()));
        return std::string(text);
    };
    if (rounds > 0)
        std::printf("%d rounds: ls -l median %.2f s (%s), ours %.2f s (%s)\n", rounds, bench::median(lsSeconds),
                    spread(lsSeconds).c_str(), bench::median(oursSeconds), spread(oursSeconds).c_str());

    // Memory: a launch in the empty folder, then one in the big folder that goes to the empty
    // one and back.
    const Run start = child({self, "--ours", ""}, away.path(), true);
    const Run memory = child({self, "--ours", away.path()}, big.path(), true);
    const Report& r = memory.report;
    const double kib = 1024.0;
    std::printf(
        "resident at start-up in an empty folder %.1f MiB (%.1f of files); in the big folder %.1f MiB after the "
        "listing, %.1f MiB (%.1f of files) after moving to an empty folder, %.1f MiB after a second listing; "
        "peak %.1f MiB\n",
        start.report.first / kib, start.report.firstFiles / kib, r.first / kib, r.away / kib, r.awayFiles / kib,
        r.second / kib, memory.maxRssKiB / kib);

    const std::string files = std::to_string(count) + " files";
    if (rounds > 0) {
        const double ratio = bench::median(oursSeconds) / bench::median(lsSeconds);
        bench::result("launch to the window in a folder of " + files, "<= 0.6 x ls -l",
                      bench::ms(bench::median(lsSeconds)), bench::ms(bench::median(oursSeconds)), ratio, ratio <= 0.6);
    }
    bench::result("peak memory, launch and a second listing of " + files, "<= 300 MiB", "-",
                  bench::mib(double(memory.maxRssKiB)), double(memory.maxRssKiB) / (300.0 * kib),
                  memory.maxRssKiB <= 300 * 1024);
    const double perEntry = double(r.first - start.report.first) * 1024.0 / count;
    bench::result("memory per listed entry (both lists and the table), " + files, "<= 250 bytes", "-",
                  std::to_string(static_cast<long>(perEntry)) + " bytes", perEntry / 250, perEntry <= 250);
    const double allowed = 1.2 * double(start.report.first) + 10 * kib;
    bench::result("resident in an empty folder after leaving " + files, "<= 1.2 x start-up + 10 MiB",
                  bench::mib(double(start.report.first)), bench::mib(double(r.away)), double(r.away) / allowed,
                  double(r.away) <= allowed);
    const double again = double(r.second) / double(r.first);
    bench::result("resident after a second listing of " + files, "<= 1.2 x after the first", "-", "-", again,
                  again <= 1.2);
    return 0;
}
