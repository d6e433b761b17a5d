// Start-up in an empty folder to the first paint of the main window, side by side with a
// minimal Qt Widgets program (a QMainWindow with a list showing one line of Japanese in the
// program's face, and the same without the line) on the same platform (run it offscreen and
// under Xvfb); also the peak memory of each. The parent runs each as a child process in turn.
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
#include "FirstPaint.h"
#include "os/FileTypes.h"
#include "ui/Application.h"
#include "ui/Main.h"

namespace {

int runOurs(int argc, char** argv) {
    TApplication app(argc, argv);
    MainForm = new TMainForm;
    bench::FirstPaint watcher(MainForm);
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
    bench::FirstPaint watcher(&window);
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
    if (argc > 1 && std::strcmp(argv[1], "--baseline") == 0) return runBaseline(argc, argv, false);
    if (argc > 1 && std::strcmp(argv[1], "--baseline-text") == 0) return runBaseline(argc, argv, true);

    // The children start in another folder: run this program by its absolute path.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    bench::Folder empty;
    const int rounds = 11;
    std::vector<double> ours, base, text;
    long oursRss = 0, baseRss = 0, textRss = 0;
    child(self, "--baseline", empty.path());
    child(self, "--ours", empty.path());
    for (int i = 0; i < rounds; ++i) {
        const Run b = child(self, "--baseline", empty.path());
        const Run t = child(self, "--baseline-text", empty.path());
        const Run o = child(self, "--ours", empty.path());
        base.push_back(b.seconds);
        text.push_back(t.seconds);
        ours.push_back(o.seconds);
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
    bench::result(std::string("peak memory at start-up (") + platform + ")", "<= 40 MiB", bench::mib(textRss),
                  bench::mib(oursRss), double(oursRss) / double(textRss), oursRss <= 40 * 1024);
    return 0;
}
