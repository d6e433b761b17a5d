// Start-up in an empty folder to the first paint of the main window, side by side with a
// minimal Qt Widgets program (a QMainWindow with a list showing one line of Japanese in the
// program's face, and the same without the line) on the same platform (run it offscreen and
// under Xvfb); also the peak memory of each. The parent runs each as a child process in turn
// and times it from the fork to the first paint (the goal) and to its exit (shown beside).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchUtil.h"
#include "FirstPaint.h"
#include "ui/Application.h"
#include "ui/Main.h"

namespace {

// The child tells the parent when its window was first painted: the steady clock's reading,
// which is the system's monotonic clock and so the same in both processes, on this descriptor.
constexpr int PaintFd = 3;

void paintedAndQuit() {
    const std::int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
    if (write(PaintFd, &now, sizeof now) != sizeof now) std::fprintf(stderr, "no paint time sent\n");
    QCoreApplication::quit();
}

int runOurs(int argc, char** argv) {
    TApplication app(argc, argv);
    MainForm = new TMainForm;
    bench::FirstPaint watcher(MainForm, paintedAndQuit);
    MainForm->show();
    app.exec();
    delete MainForm;
    return 0;
}

// withText: the list shows one line of Japanese in the program's face, which tells the cost
// of bringing up a Japanese font apart from the rest.
int runBaseline(int argc, char** argv, bool withText) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* list = new QListWidget;
    window.setCentralWidget(list);
    if (withText) {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPixelSize(12);
        list->setFont(font);
        list->addItem(QString::fromUtf8("拡張子を変更したいﾌｧｲﾙを選択して"));
    }
    bench::FirstPaint watcher(&window, paintedAndQuit);
    window.show();
    app.exec();
    return 0;
}

struct Run {
    double toPaint;  // seconds from the fork to the first paint
    double toExit;   // seconds from the fork to the end of the process
    long maxRssKiB;
};

// Runs this program in the given mode as a child in folder and waits for it.
Run child(const char* self, const char* mode, const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) std::abort();
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (dup2(fds[1], PaintFd) != PaintFd) _exit(4);
        // Only PaintFd stays open for writing, so that a failed child closes the pipe on exit.
        if (fds[1] != PaintFd) close(fds[1]);
        if (chdir(folder.c_str()) != 0) _exit(2);
        execl(self, self, mode, static_cast<char*>(nullptr));
        _exit(3);
    }
    close(fds[1]);
    std::int64_t painted = 0;
    const bool told = read(fds[0], &painted, sizeof painted) == sizeof painted;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!told || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", mode);
    const auto paint = std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(painted));
    return {std::chrono::duration<double>(paint - t0).count(), std::chrono::duration<double>(end - t0).count(),
            usage.ru_maxrss};
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && std::strcmp(argv[1], "--ours") == 0) return runOurs(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--baseline") == 0) return runBaseline(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--baseline-text") == 0) return runBaseline(argc, argv, true);

    // The children start in another folder: run this program by its absolute path.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    bench::Folder empty;
    const int rounds = 11;
    std::vector<double> ours, base, text, oursExit, textExit;
    long oursRss = 0, baseRss = 0, textRss = 0;
    child(self, "--baseline", empty.path());
    child(self, "--ours", empty.path());
    for (int i = 0; i < rounds; ++i) {
        const Run b = child(self, "--baseline", empty.path());
        const Run t = child(self, "--baseline-text", empty.path());
        const Run o = child(self, "--ours", empty.path());
        base.push_back(b.toPaint);
        text.push_back(t.toPaint);
        ours.push_back(o.toPaint);
        textExit.push_back(t.toExit);
        oursExit.push_back(o.toExit);
        baseRss = std::max(baseRss, b.maxRssKiB);
        textRss = std::max(textRss, t.maxRssKiB);
        oursRss = std::max(oursRss, o.maxRssKiB);
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const double ratio = bench::median(ours) / bench::median(text);
    std::printf("start-up to first paint (%s): the baseline %.1f ms, with one Japanese line %.1f ms, ours %.1f ms\n",
                platform, bench::median(base) * 1e3, bench::median(text) * 1e3, bench::median(ours) * 1e3);
    std::printf("peak memory: baseline %.1f MiB, with the Japanese line %.1f MiB, ours %.1f MiB\n", baseRss / 1024.0,
                textRss / 1024.0, oursRss / 1024.0);
    bench::result(std::string("start-up to first paint, empty folder (") + platform + ")",
                  "<= 1.2 x Qt window with a Japanese line", bench::ms(bench::median(text)),
                  bench::ms(bench::median(ours)), ratio, ratio <= 1.2);
    bench::shown(std::string("start-up to the end of the process (") + platform + ")",
                 bench::ms(bench::median(textExit)), bench::ms(bench::median(oursExit)),
                 bench::median(oursExit) / bench::median(textExit));
    bench::result(std::string("peak memory at start-up (") + platform + ")", "<= 40 MiB", bench::mib(textRss),
                  bench::mib(oursRss), double(oursRss) / double(textRss), oursRss <= 40 * 1024);
    return 0;
}
