// A network share whose server has gone, beside the window: start-up in a folder that holds
// its mount point and a link to it comes up as fast as without them; links to a folder below
// its root or to a file on it hold the start up a few seconds at most; choosing it in the
// drive selector or opening it in the folder list gives up after a few seconds with the error
// box, and leaves the window as it was. The share is a FUSE file system of the test's own that
// answers no request (blockfs); needs root and /dev/fuse, skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/Texts.h"
#include "DeadMount.h"
#include "ModalDriver.h"
#include "MountNamespace.h"
#include "os/CurrentDir.h"
#include "SshShare.h"
#include "TempDir.h"
#include "ui/controls/BitBtn.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/FileListBox.h"
#include "ui/Main.h"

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
qint64 timeToWindowBeside(const std::string& server, const std::string& mountPoint, QStringList& drives, bool& timedOut,
                          std::string& whyNot) {
    DeadMount dead(server, mountPoint);
    whyNot = dead.mount();
    if (!whyNot.empty()) return -1;
    constexpr auto Limit = std::chrono::seconds(20);
    std::mutex mutex;
    std::condition_variable shown;
    bool done = false;
    timedOut = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!shown.wait_for(lock, Limit, [&] { return done; })) {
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

    std::printf("[ dead share ] time to window: %s ms without, %s ms with the dead share\n", joined(without).c_str(),
                joined(with).c_str());
    EXPECT_LT(median(with), 3 * median(without) + 1000) << "the dead share slowed the start";
}

// The dead share mounted for a test, with a watchdog: should anything wait on it past the
// limit, the server is ended, which fails the waiting request so that the test can end and
// report (timedOut()).
class DeadShareForATest {
public:
    DeadShareForATest(const std::string& mountPoint) : dead_(BLOCKFS_PATH, mountPoint) {}
    ~DeadShareForATest() { stop(); }

    // Empty when mounted and watched, else why not.
    std::string start() {
        const std::string server = BLOCKFS_PATH;
        if (server.empty()) return "built without libfuse3 (libfuse3-dev)";
        if (std::string why = dead_.mount(); !why.empty()) return why;
        watchdog_ = std::thread([this] {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, std::chrono::seconds(30), [&] { return done_; })) {
                timedOut_ = true;
                dead_.kill();
            }
        });
        return "";
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        if (watchdog_.joinable()) watchdog_.join();
    }
    bool timedOut() {
        std::lock_guard lock(mutex_);
        return timedOut_;
    }

private:
    DeadMount dead_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    bool timedOut_ = false;
    std::thread watchdog_;
};

// What "a few seconds" means to a user waiting on the window: the bounds below are the
// program's promise, whatever its own wait is set to.
constexpr qint64 FewSecondsMs = 5000;

class DeadShare : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = enterPrivateMountNamespace();
        if (!why.empty()) GTEST_SKIP() << "no dead share on this machine: " << why;
        dir_.mkdir("share");
        dir_.mkdir("docs");
        for (int i = 0; i < 5; ++i) dir_.touch("file" + std::to_string(i) + ".txt", "text");
        ASSERT_EQ(0, ::chdir(dir_.path().c_str()));
    }
    std::string folder() {
        core::SysError err;
        return os::currentDir(err);
    }
    CwdGuard cwd_;
    TempDir dir_;
};

TEST_F(DeadShare, LinksBelowItsRootHoldTheStartUpAFewSecondsAtMost) {
    ASSERT_EQ(0, ::symlink("share/projects", (dir_ / "projects").c_str()));
    ASSERT_EQ(0, ::symlink("share/report.txt", (dir_ / "report.txt").c_str()));
    DeadShareForATest share(dir_ / "share");
    if (const std::string whyNot = share.start(); !whyNot.empty()) GTEST_SKIP() << "no dead share: " << whyNot;

    QStringList drives;
    const qint64 elapsed = timeToWindow(drives);
    share.stop();
    ASSERT_FALSE(share.timedOut()) << "the window waited on the dead share";
    std::printf("[ dead share ] links below its root: window after %lld ms\n", static_cast<long long>(elapsed));
    EXPECT_LT(elapsed, 2 * FewSecondsMs);  // two links, each given up on
}

TEST_F(DeadShare, StartedInsideItTheWindowComesWithTheErrorBoxWithinAFewSeconds) {
    dir_.touch("share-was-here", "");
    DeadShareForATest share(dir_ / "share");
    if (const std::string whyNot = share.start(); !whyNot.empty()) GTEST_SKIP() << "no dead share: " << whyNot;
    ASSERT_EQ(0, ::chdir((dir_ / "share").c_str()));  // entered before its server went
    ModalDriver driver;
    driver.then(ModalDriver::pressEnter());
    QElapsedTimer clock;
    clock.start();
    TMainForm form;
    PaintWatcher watcher(&form);
    form.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.painted && driver.finished(); }, 40'000));
    const qint64 elapsed = clock.elapsed();
    share.stop();
    ASSERT_FALSE(share.timedOut()) << "the window waited on the dead share";
    std::printf("[ dead share ] started inside it: window and error box after %lld ms\n",
                static_cast<long long>(elapsed));
    EXPECT_LT(elapsed, FewSecondsMs);
    ASSERT_EQ(1u, driver.seen().size());
    EXPECT_EQ(QString::fromUtf8("I/O ｴﾗｰ (21)"), driver.seen()[0].text);
    EXPECT_EQ(0, form.FileListBox1->count());
}

// A share mounted by sshfs whose server stops answering (its file server held up) while the
// batch's confirmation is up: each rename is given up on in a few seconds and reported in a box
// of its own, the later ones at once; the batch and the reading again hold the window a few
// seconds each at most.
TEST_F(DeadShare, ABatchOnAShareThatStopsAnsweringHoldsTheWindowAFewSecondsAtMost) {
    SshShare share(dir_);
    if (const std::string whyNot = share.mount(); !whyNot.empty()) GTEST_SKIP() << "no sshfs share: " << whyNot;
    const std::vector<std::string> names = {"a.txt", "b.txt", "c.txt"};
    for (const std::string& name : names) std::ofstream(share.serverPath() + "/" + name) << name;
    ASSERT_EQ(0, ::chdir(share.path().c_str()));
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_EQ(3, form.FileListBox1->count());
    form.FileListBox1->selectAll();

    // Should the window wait on the share past the limit, its server goes on, which ends the
    // wait, so that the test can end and report.
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false, timedOut = false;
    std::thread watchdog;
    std::vector<qint64> boxesAt;  // since the confirmation
    QElapsedTimer clock;
    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak")).then([&](QWidget* modal) {
        ASSERT_EQ(0, ::kill(share.fileServer(), SIGSTOP));
        watchdog = std::thread([&] {
            std::unique_lock lock(mutex);
            if (!ended.wait_for(lock, std::chrono::seconds(40), [&] { return done; })) {
                timedOut = true;
                ::kill(share.fileServer(), SIGCONT);
            }
        });
        clock.start();
        ModalDriver::pressEnter()(modal);
    });
    for (std::size_t i = 0; i < names.size() + 1; ++i)
        driver.then([&](QWidget* modal) {
            boxesAt.push_back(clock.elapsed());
            ModalDriver::pressEnter()(modal);
        });
    driver.closeTheRest();
    form.AddBitBtn->click();
    const qint64 elapsed = clock.elapsed();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    ended.notify_one();
    if (watchdog.joinable()) watchdog.join();
    ::kill(share.fileServer(), SIGCONT);
    ASSERT_FALSE(timedOut) << "the window waited on the share";

    std::string times;
    for (const qint64 t : boxesAt) times += std::to_string(t) + " ";
    std::printf("[ dead share ] batch on a share that stopped answering: boxes at %sms, done after %lld ms\n",
                times.c_str(), static_cast<long long>(elapsed));
    const auto& seen = driver.seen();
    ASSERT_GE(seen.size(), 2 + names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(QString::fromUtf8(texts::ErrorTitle), seen[2 + i].title);
        EXPECT_TRUE(seen[2 + i].text.contains(QString::fromStdString(names[i]))) << seen[2 + i].text.toStdString();
    }
    ASSERT_GE(boxesAt.size(), names.size());
    EXPECT_LT(boxesAt[0], FewSecondsMs);  // the first rename given up on
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_LT(boxesAt[i] - boxesAt[i - 1], 1000) << "box " << i;
    EXPECT_LT(elapsed, 2 * FewSecondsMs);  // the batch, then the reading again
}

TEST_F(DeadShare, ChoosingItOrOpeningItGivesUpAndLeavesTheWindowAsItWas) {
    DeadShareForATest share(dir_ / "share");
    if (const std::string whyNot = share.start(); !whyNot.empty()) GTEST_SKIP() << "no dead share: " << whyNot;
    TMainForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const std::string start = folder();
    int rebuilds = 0;
    QObject::connect(&form, &TMainForm::gridRebuilding, [&] { ++rebuilds; });

    struct Way {
        const char* way;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"drive selector",
         [&] {
             const QString entry = QString::fromStdString(dir_ / "share") + " deadhost:/share";
             const int index = form.DriveComboBox1->findText(entry);
             ASSERT_GE(index, 0) << "the share is not in the drive list";
             form.DriveComboBox1->setFocus();
             form.DriveComboBox1->setCurrentIndex(index);
         }},
        {"folder list",
         [&] {
             int line = -1;
             for (int i = 0; i < form.DirectoryListBox1->lineCount(); ++i)
                 if (form.DirectoryListBox1->lineText(i) == "share") line = i;
             ASSERT_GE(line, 0) << "the share is not in the folder list";
             form.DirectoryListBox1->setFocus();
             form.DirectoryListBox1->setCurrentIndex(form.DirectoryListBox1->model()->index(line, 0));
             QTest::keyClick(form.DirectoryListBox1, Qt::Key_Return);
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.way);
        rebuilds = 0;
        ModalDriver driver;
        driver.then(ModalDriver::pressEnter());
        QElapsedTimer clock;
        clock.start();
        w.run();
        EXPECT_TRUE(QTest::qWaitFor([&] { return driver.finished(); }, 20'000));
        const qint64 elapsed = clock.elapsed();
        ASSERT_FALSE(share.timedOut()) << "the window waited on the dead share";
        ASSERT_EQ(1u, driver.seen().size());
        EXPECT_EQ(QString::fromUtf8("I/O ｴﾗｰ (21)"), driver.seen()[0].text);
        std::printf("[ dead share ] %s: error box after %lld ms\n", w.way, static_cast<long long>(elapsed));
        EXPECT_LT(elapsed, FewSecondsMs);
        // Nothing else changed.
        EXPECT_EQ(start, folder());
        EXPECT_EQ(start, form.DirectoryListBox1->FolderPath());
        EXPECT_EQ(start, form.FileListBox1->directory());
        EXPECT_EQ(5, form.FileListBox1->count());
        EXPECT_EQ(0, rebuilds);
    }
    // A late answer changes nothing either.
    share.stop();
    QTest::qWait(200);
    EXPECT_EQ(start, folder());
}

}  // namespace
