// Start-up in a folder that holds the mount point of a network share whose server has gone:
// the window comes up as fast as without it. The share is a FUSE file system of the test's
// own that answers no request (blockfs); needs root and /dev/fuse, skipped elsewhere.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unistd.h>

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

TEST(DeadMount, WindowComesUpAsFastAsWithoutTheDeadShare) {
    const std::string server = BLOCKFS_PATH;
    if (server.empty()) GTEST_SKIP() << "no dead share on this machine: built without libfuse3 (libfuse3-dev)";
    const std::string why = enterPrivateMountNamespace();
    if (!why.empty()) GTEST_SKIP() << "no dead share on this machine: " << why;

    TempDir dir;
    dir.mkdir("share");
    dir.mkdir("docs");
    for (int i = 0; i < 50; ++i) dir.touch("file" + std::to_string(i) + ".txt", "text");
    CwdGuard cwd;
    ASSERT_EQ(0, ::chdir(dir.path().c_str()));

    QStringList drives;
    timeToWindow(drives);  // the first window of the process pays for fonts and icons
    const qint64 without = timeToWindow(drives);

    DeadMount dead(server, dir / "share");
    const std::string whyNot = dead.mount();
    if (!whyNot.empty()) GTEST_SKIP() << "no dead share on this machine: " << whyNot;

    // Should anything touch the share, it would wait for ever: past the limit the server
    // is ended, which fails the waiting request, so that the test can end and report.
    constexpr auto kLimit = std::chrono::seconds(20);
    std::mutex mutex;
    std::condition_variable shown;
    bool done = false, timedOut = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!shown.wait_for(lock, kLimit, [&] { return done; })) {
            timedOut = true;
            dead.kill();
        }
    });
    const qint64 with = timeToWindow(drives);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    shown.notify_one();
    watchdog.join();

    std::printf("[ dead share ] time to window: %lld ms without, %lld ms with the dead share\n",
                static_cast<long long>(without), static_cast<long long>(with));
    EXPECT_FALSE(timedOut) << "the window waited on the dead share";
    EXPECT_LT(with, 3 * without + 1000) << "the dead share slowed the start";
    // The share is in the drive list all the same, built without touching it.
    EXPECT_TRUE(drives.contains(QString::fromStdString(dir / "share") + " deadhost:/share")) << drives.join(", ").toStdString();
}

} // namespace
