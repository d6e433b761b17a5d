// A batch of Add while another process-level writer keeps taking the target names: no
// file is ever replaced, and each lost race is reported in a box of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <thread>
#include <unistd.h>

#include "CommandWindow.h"
#include "core/Texts.h"
#include "ModalDriver.h"
#include "TempDir.h"
#include "ui/controls/FileListBox.h"

namespace {

std::string nameOf(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "f%03d", i);
    return buf;
}

bool present(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

TEST(CommandsRace, TargetsTakenDuringTheBatchAreNeverReplaced) {
    constexpr int N = 200;
    TempDir dir;
    for (int i = 0; i < N; ++i) dir.touch(nameOf(i), "original " + std::to_string(i));

    CommandWindow window(dir.path());
    TFileListBox* list = window.form().FileListBox1;
    ASSERT_EQ(list->count(), N);
    for (int i = 0; i < N; ++i) list->setSelected(i, true);

    // Once the batch has made its first new name, the writer takes the targets of the even
    // entries from the bottom of the list upwards while the batch works downwards: they
    // meet somewhere in the list, both going for the same names there.
    std::atomic<bool> stop{false};
    std::vector<char> writerMade(N, 0);
    auto writer = [&] {
        const std::string started = dir / (nameOf(0) + ".bak");
        while (!stop && !present(started)) std::this_thread::yield();
        for (int i = N - 2; i > 0 && !stop; i -= 2) {
            const std::string target = dir / (nameOf(i) + ".bak");
            const int fd = ::open(target.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0644);
            if (fd < 0) continue;  // the batch was first
            const std::string content = "writer " + std::to_string(i);
            EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
            ::close(fd);
            writerMade[static_cast<std::size_t>(i)] = 1;
        }
    };
    std::thread writerThread;

    ModalDriver driver;
    driver.then(ModalDriver::typeAndEnter("bak"))
        .then([&](QWidget* modal) {
            writerThread = std::thread(writer);
            ModalDriver::pressEnter()(modal);
        })
        .closeTheRest();  // an error box for each name the writer took: counted below
    window.pressAdd();
    stop = true;
    if (writerThread.joinable()) writerThread.join();

    std::vector<QString> failedTexts;
    int writerWins = 0;
    for (int i = 0; i < N; ++i) {
        SCOPED_TRACE(nameOf(i));
        const std::string source = dir / nameOf(i);
        const std::string target = source + ".bak";
        const std::string original = "original " + std::to_string(i);
        if (writerMade[static_cast<std::size_t>(i)]) {
            ++writerWins;
            EXPECT_EQ(contentOf(target), "writer " + std::to_string(i));
            EXPECT_EQ(contentOf(source), original);
            failedTexts.push_back(failureText(QString::fromStdString(source)));
        } else {
            EXPECT_FALSE(present(source));
            EXPECT_EQ(contentOf(target), original);
        }
    }

    const auto& seen = driver.seen();
    ASSERT_EQ(seen.size(), 2 + failedTexts.size());
    for (std::size_t k = 0; k < failedTexts.size(); ++k) {
        EXPECT_EQ(seen[2 + k].title, QString::fromUtf8(texts::ErrorTitle));
        EXPECT_EQ(seen[2 + k].text, failedTexts[k]);
    }
    EXPECT_EQ(dir.names().size(), static_cast<std::size_t>(N + writerWins));
    EXPECT_EQ(list->selCount(), 0);
    std::printf("[ race ] writer took %d of %d targets\n", writerWins, N / 2 - 1);
}

}  // namespace
