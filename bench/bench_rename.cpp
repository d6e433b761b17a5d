// Add on 10,000 selected files: what the command does once confirmed (the selected names taken
// from the file list, the folder opened, the batch, the re-read of the list), side by side with
// a plain loop of renameat2(RENAME_NOREPLACE) over the same names in the same folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <QApplication>
#include <stdio.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchUtil.h"
#include "core/BatchRun.h"
#include "os/AnsweringFolder.h"
#include "ui/controls/FileListBox.h"

namespace {

// Puts every name back where the timed step took it (untimed).
void renameBack(const std::string& path, const std::vector<std::string>& names) {
    const int dirfd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
    for (const auto& n : names) renameat(dirfd, (n + ".bak").c_str(), dirfd, n.c_str());
    close(dirfd);
}

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    bench::sameHeapForBoth();
    QApplication app(argc, argv);
    const int count = bench::fileCount(argc, argv, 10000);

    bench::Folder folder(count, 4);
    TFileListBox list;
    list.setDirectory(folder.path());
    std::vector<std::string> names;
    for (int i = 0; i < list.count(); ++i) names.emplace_back(list.name(i));

    std::vector<double> base, ours, reread;
    const auto timeBaseline = [&] {
        base.push_back(bench::seconds([&] {
            const int dirfd = open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
            for (const auto& n : names) renameat2(dirfd, n.c_str(), dirfd, (n + ".bak").c_str(), RENAME_NOREPLACE);
            close(dirfd);
        }));
        renameBack(folder.path(), names);
    };
    const auto timeOurs = [&] {
        list.Reread();
        list.selectAll();
        int failures = 0;
        ours.push_back(bench::seconds([&] {
            const std::vector<std::string> selected = list.selectedNames();
            os::AnsweringFolder target(folder.path(), false);
            core::runBatch(
                core::Command::Add, folder.path(), "bak", selected,
                [&](const std::string& o, const std::string& n) { return !target.renameNoReplace(o, n); },
                [&](const std::string&) { ++failures; });
        }));
        if (failures) std::printf("%d renames failed\n", failures);
        reread.push_back(bench::seconds([&] { list.Reread(); }));
        renameBack(folder.path(), names);
    };
    // The two take turns at going first.
    for (int round = 0; round < 7; ++round) {
        if (round % 2 == 0) timeBaseline();
        timeOurs();
        if (round % 2 != 0) timeBaseline();
    }
    // The batch and its re-read, as one step from confirmation to the list shown again.
    std::vector<double> whole;
    for (size_t i = 0; i < ours.size(); ++i) whole.push_back(ours[i] + reread[i]);
    const double ratio = bench::median(whole) / bench::median(base);
    const auto [baseLeast, baseMost] = std::minmax_element(base.begin(), base.end());
    const auto [wholeLeast, wholeMost] = std::minmax_element(whole.begin(), whole.end());
    std::printf(
        "Add on %d files, %zu rounds: baseline %.1f ms (%.1f to %.1f), ours %.1f ms (%.1f to %.1f; batch %.1f ms, "
        "re-read "
        "%.1f ms), ratio %.2f\n",
        count, base.size(), bench::median(base) * 1e3, *baseLeast * 1e3, *baseMost * 1e3, bench::median(whole) * 1e3,
        *wholeLeast * 1e3, *wholeMost * 1e3, bench::median(ours) * 1e3, bench::median(reread) * 1e3, ratio);
    bench::result("Add on " + std::to_string(count) + " files, with the re-read", "<= 1.25 x renameat2 loop",
                  bench::ms(bench::median(base)), bench::ms(bench::median(whole)), ratio, ratio <= 1.25);
    return 0;
}
