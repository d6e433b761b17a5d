// Start-up in a folder that holds the mount point of a network share whose server has gone,
// and a link to it: the window comes up as fast as without them. The share is a FUSE file
// system of the test's own that answers no request (blockfs); needs root and /dev/fuse,
// skipped elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "DeadMount.h"
#include "MountNamespace.h"
#include "TempDir.h"
#include "ui/Main.h"
#include "ui/controls/DriveComboBox.h"

namespace {

// Sets a flag at the first paint of any widget in a window (a window whose client area is
// covered by opaque children gets no paint event itself).
class PaintWatcher : public QObject {
public:
    explicit PaintWatcher(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->window() == window_) painted = true;
        return false;
    }
    bool painted = false;

private:
    QWidget* window_;
};

// Milliseconds from making the main window in the current directory to its first paint.
// The drive selector's entries are returned in drives.
qint64 timeToWindow(QStringList& drives) {
    QElapsedTimer clock;
    clock.start();
    TMainForm form;
    PaintWatcher watcher(&form);
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.painted; }, 60'000));
    const qint64 elapsed = clock.elapsed();
    drives.clear();
    for (int i = 0; i < form.DriveComboBox1->count(); ++i) drives << form.DriveComboBox1->itemText(i);
    return elapsed;
}

// The window made in the current directory with the dead share mounted at mountPoint, timed
// as timeToWindow does. Should anything touch the share, it would wait for ever: past the
// limit the server is ended, which fails the waiting request, so that the test can end and
// report; timedOut tells. -1 when the share could not be mounted, and whyNot says why.
qint64 timeToWindowBeside(const std::string& server, const std::string& mountPoint, QStringList& drives,
                          bool& timedOut, std::string& whyNot) {
    DeadMount dead(server, mountPoint);
    whyNot = dead.mount();
    if (!whyNot.empty()) return -1;
    constexpr auto kLimit = std::chrono::seconds(20);
    std::mutex mutex;
    std::condition_variable shown;
    bool done = false;
    timedOut = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!shown.wait_for(lock, kLimit, [&] { return done; })) {
            timedOut = true;
            dead.kill();
        }
    });
    const qint64 elapsed = timeToWindow(drives);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    shown.notify_one();
    watchdog.join();
    return elapsed;
}

qint64 median(std::vector<qint64> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

std::string joined(const std::vector<qint64>& times) {
    std::string text;
    for (const qint64 t : times) text += (text.empty() ? "" : "/") + std::to_string(t);
    return text;
}

TEST(DeadMount, WindowComesUpAsFastAsWithoutTheDeadShare) {
    const std::string server = BLOCKFS_PATH;
    if (server.empty()) GTEST_SKIP() << "no dead share on this machine: built without libfuse3 (libfuse3-dev)";
    const std::string why = enterPrivateMountNamespace();
    if (!why.empty()) GTEST_SKIP() << "no dead share on this machine: " << why;

    TempDir dir;
    dir.mkdir("share");
    dir.mkdir("docs");
    // A link to the share's root, as users make to reach a network folder.
    ASSERT_EQ(0, ::symlink("share", (dir / "nas").c_str()));
    for (int i = 0; i < 50; ++i) dir.touch("file" + std::to_string(i) + ".txt", "text");
    CwdGuard cwd;
    ASSERT_EQ(0, ::chdir(dir.path().c_str()));

    QStringList drives;
    timeToWindow(drives);  // the first window of the process pays for fonts and icons
    // Rounds in turn, in the same folder: the share mounted for one window, then gone again,
    // so that a change in the machine's load falls on both sides alike.
    std::vector<qint64> without, with;
    for (int round = 0; round < 3; ++round) {
        without.push_back(timeToWindow(drives));
        bool timedOut = false;
        std::string whyNot;
        with.push_back(timeToWindowBeside(server, dir / "share", drives, timedOut, whyNot));
        if (!whyNot.empty() && round == 0) GTEST_SKIP() << "no dead share on this machine: " << whyNot;
        ASSERT_EQ("", whyNot) << "the dead share did not mount again";
        ASSERT_FALSE(timedOut) << "the window waited on the dead share";
        // The share is in the drive list all the same, built without touching it.
        EXPECT_TRUE(drives.contains(QString::fromStdString(dir / "share") + " deadhost:/share"))
            << drives.join(", ").toStdString();
    }

    std::printf("[ dead share ] time to window: %s ms without, %s ms with the dead share\n",
                joined(without).c_str(), joined(with).c_str());
    EXPECT_LT(median(with), 3 * median(without) + 1000) << "the dead share slowed the start";
}

} // namespace
