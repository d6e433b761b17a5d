// Start-up in an empty folder to the first paint of the main window, side by side with a
// minimal Qt Widgets program (a QMainWindow with a list) on the same platform; also the peak
// memory of each. The parent runs each as a child process in turn.
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "BenchUtil.h"
#include "os/FileTypes.h"
#include "ui/Application.h"
#include "ui/Main.h"

namespace {

// Quits at the first paint of the watched window.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }
private:
    bool seen_ = false;
};

int runOurs(int argc, char** argv) {
    TApplication app(argc, argv);
    MainForm = new TMainForm;
    FirstPaint watcher;
    MainForm->installEventFilter(&watcher);
    MainForm->show();
    app.exec();
    delete MainForm;
    return 0;
}

int runBaseline(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* list = new QListWidget;
    window.setCentralWidget(list);
    FirstPaint watcher;
    window.installEventFilter(&watcher);
    window.show();
    app.exec();
    return 0;
}

struct Run {
    double seconds;
    long maxRssKiB;
};

// Runs this program in the given mode as a child in folder and waits for it.
Run child(const char* self, const char* mode, const std::string& folder) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(2);
        execl(self, self, mode, static_cast<char*>(nullptr));
        _exit(3);
    }
    int status = 0;
    rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "%s failed\n", mode);
    return {s, usage.ru_maxrss};
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && std::strcmp(argv[1], "--ours") == 0) return runOurs(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--baseline") == 0) return runBaseline(argc, argv);

    bench::Folder empty;
    const int rounds = 11;
    std::vector<double> ours, base;
    long oursRss = 0, baseRss = 0;
    child(argv[0], "--baseline", empty.path());
    child(argv[0], "--ours", empty.path());
    for (int i = 0; i < rounds; ++i) {
        const Run b = child(argv[0], "--baseline", empty.path());
        const Run o = child(argv[0], "--ours", empty.path());
        base.push_back(b.seconds);
        ours.push_back(o.seconds);
        baseRss = std::max(baseRss, b.maxRssKiB);
        oursRss = std::max(oursRss, o.maxRssKiB);
    }
    const double ratio = bench::median(ours) / bench::median(base);
    std::printf("start-up to first paint (%s): baseline %.1f ms, ours %.1f ms, ratio %.2f\n",
                std::getenv("QT_QPA_PLATFORM"), bench::median(base) * 1e3, bench::median(ours) * 1e3, ratio);
    std::printf("peak memory: baseline %.1f MiB, ours %.1f MiB\n", baseRss / 1024.0, oursRss / 1024.0);
    std::printf("ratio limit 1.3: %s; memory limit 40 MiB: %s\n", ratio <= 1.3 ? "within" : "OVER",
                oursRss <= 40 * 1024 ? "within" : "OVER");
    return 0;
}
