// A folder of 1,000,000 files: the program launched in it until its window is first painted,
// side by side with `ls -l` of the same folder (its output to /dev/null); the program's peak
// memory over the launch and a second listing; and its resident size after that second
// listing against the size after the first. The parent runs each as a child process in turn.
//   bench_million [files] [rounds]     (defaults: 1,000,000 files, one round)
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "BenchUtil.h"
#include "FirstPaint.h"
#include "ui/Application.h"
#include "ui/Main.h"
#include "ui/controls/DirectoryListBox.h"

namespace {

double monotonicSeconds() {
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What a launch of the program reports to the parent.
struct Report {
    double paintedAt = 0;  // monotonic seconds at the first paint
    long rssFirst = 0;     // KiB resident after the first listing (the window shown)
    long rssAway = 0;      // after moving to an empty folder
    long rssSecond = 0;    // after opening the big folder again
};

// The program in the current folder (the big one); reports through fd and ends.
int runOurs(int argc, char** argv, const std::string& away, int fd) {
    TApplication app(argc, argv);
    MainForm = new TMainForm;
    Report report;
    bench::FirstPaint watcher(MainForm, [&] {
        report.paintedAt = monotonicSeconds();
        report.rssFirst = bench::statusKiB("VmRSS");
        const std::string big = MainForm->DirectoryListBox1->FolderPath();
        MainForm->DirectoryListBox1->openFolder(away);
        QApplication::processEvents();
        report.rssAway = bench::statusKiB("VmRSS");
        MainForm->DirectoryListBox1->openFolder(big);
        QApplication::processEvents();
        report.rssSecond = bench::statusKiB("VmRSS");
        if (write(fd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) std::_Exit(4);
        std::_Exit(0);  // tearing a million rows down is not part of the measure
    });
    MainForm->show();
    return app.exec();
}

struct Run {
    double seconds = 0;
    long maxRssKiB = 0;
    Report report;
};

// Runs argv as a child in folder with its output to /dev/null; seconds until it ends or,
// when it reports through a pipe, until the moment it reports.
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
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    run.seconds = (reports ? run.report.paintedAt : monotonicSeconds()) - t0;
    run.maxRssKiB = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", args[0].c_str());
    return run;
}

} // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    if (argc == 5 && std::strcmp(argv[1], "--ours") == 0) return runOurs(argc, argv, argv[2], std::atoi(argv[4]));

    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    const int count = bench::fileCount(argc, argv, 1000000);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;  // each pair takes minutes at a million
    bench::Folder big;
    bench::Folder away;
    std::printf("making %d files in %s\n", count, big.path().c_str());
    std::fflush(stdout);
    big.fill(count, bench::kinds(20));

    const std::vector<std::string> ls = {"ls", "-l", big.path()};
    const std::vector<std::string> ours = {self, "--ours", away.path(), "--report"};
    // Making the files has just brought the folder into the caches, for both alike.
    std::vector<double> lsSeconds, oursSeconds, secondToFirst;
    long peak = 0;
    for (int round = 0; round < rounds; ++round) {
        const Run l = child(ls, big.path(), false);
        const Run o = child(ours, big.path(), true);
        lsSeconds.push_back(l.seconds);
        oursSeconds.push_back(o.seconds);
        peak = std::max(peak, o.maxRssKiB);
        secondToFirst.push_back(double(o.report.rssSecond) / double(o.report.rssFirst));
        std::printf("round %d: ls -l %.2f s; ours %.2f s to the window, peak %.1f MiB, resident %.1f MiB after the "
                    "listing, %.1f MiB in an empty folder, %.1f MiB after a second listing\n",
                    round + 1, l.seconds, o.seconds, o.maxRssKiB / 1024.0, o.report.rssFirst / 1024.0,
                    o.report.rssAway / 1024.0, o.report.rssSecond / 1024.0);
        std::fflush(stdout);
    }
    const double ratio = bench::median(oursSeconds) / bench::median(lsSeconds);
    const double resident = bench::median(secondToFirst);
    const std::string files = std::to_string(count) + " files";
    bench::result("launch to the window in a folder of " + files, "<= 0.8 x ls -l",
                  bench::ms(bench::median(lsSeconds)), bench::ms(bench::median(oursSeconds)), ratio, ratio <= 0.8);
    bench::result("peak memory, launch and a second listing of " + files, "<= 300 MiB", "-", bench::mib(double(peak)),
                  double(peak) / (300.0 * 1024), peak <= 300 * 1024);
    bench::result("resident after a second listing of " + files, "<= 1.2 x after the first", "-", "-", resident,
                  resident <= 1.2);
    return 0;
}
