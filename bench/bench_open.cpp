// Opening a folder of 100,000 files as a double click does it (the folder list, the file list
// and one rebuild of the details table, the window painted), side by side with a plain loop of
// readdir and fstatat followed by the sort of the names; then choosing a drive whose folder
// holds those files (three rebuilds) side by side with opening that folder.
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <QApplication>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "os/Syscalls.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/Main.h"

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    bench::sameHeapForBoth();
    QApplication app(argc, argv);
    const bench::WindowFolders folders(argc, argv);
    const bench::Folder& big = folders.full;
    const bench::Folder& empty = folders.empty;

    // Two volumes of our own: the big folder and the empty one.
    TMainForm form;
    int rebuilt = 0;  // rebuilds of the details table
    QObject::connect(&form, &TMainForm::gridRebuilding, [&rebuilt] { ++rebuilt; });
    form.DriveComboBox1->setVolumes(
        {{big.path(), os::VolumeKind::Fixed, "[big]"}, {empty.path(), os::VolumeKind::Fixed, "[empty]"}});
    form.show();
    QApplication::processEvents();

    const auto open = [&] {
        form.DirectoryListBox1->openFolder(big.path());
        QApplication::processEvents();
    };
    const auto back = [&] {
        form.DirectoryListBox1->openFolder(empty.path());
        QApplication::processEvents();
    };
    // Folder readings counted where every one of them starts: the opening of a folder.
    static int readings = 0;
    os::syscalls().open = [](const char* path, int flags) {
        if (flags & O_DIRECTORY) ++readings;
        return os::realSyscalls().open(path, flags);
    };
    open();
    const int perOpen = readings;
    back();
    const int rebuilds = rebuilt;
    readings = 0;
    form.DriveComboBox1->selectDrive(0);
    QApplication::processEvents();
    std::printf("readings of the folder: %d per opening, %d per drive choice (%d table rebuilds)\n", perOpen, readings,
                rebuilt - rebuilds);
    os::syscalls() = os::realSyscalls();
    form.DriveComboBox1->selectDrive(1);
    QApplication::processEvents();

    double base = 0, ours = 0;
    const double openRatio = bench::sideBySide(
        "opening a folder", 5, [&] { bench::readAndSort(big.path(), true); }, open, back, &base, &ours);
    // Each run starts from the empty folder on the other volume; the two take turns at going
    // first.
    std::vector<double> opens, drives;
    const auto timeOpening = [&] {
        opens.push_back(bench::seconds(open));
        back();
    };
    const auto timeDrive = [&] {
        drives.push_back(bench::seconds([&] {
            form.DriveComboBox1->selectDrive(0);
            QApplication::processEvents();
        }));
        form.DriveComboBox1->selectDrive(1);
        QApplication::processEvents();
    };
    for (int round = 0; round < 7; ++round) {
        if (round % 2 == 0) timeOpening();
        timeDrive();
        if (round % 2 != 0) timeOpening();
    }
    const double driveRatio = bench::median(drives) / bench::median(opens);
    const auto [openLeast, openMost] = std::minmax_element(opens.begin(), opens.end());
    const auto [driveLeast, driveMost] = std::minmax_element(drives.begin(), drives.end());
    std::printf(
        "choosing a drive, %zu rounds: opening %.1f ms (%.1f to %.1f), drive %.1f ms (%.1f to %.1f), ratio %.2f\n",
        opens.size(), bench::median(opens) * 1e3, *openLeast * 1e3, *openMost * 1e3, bench::median(drives) * 1e3,
        *driveLeast * 1e3, *driveMost * 1e3, driveRatio);
    const std::string files = std::to_string(folders.count) + " files";
    bench::result("opening a folder of " + files + " (lists, one table rebuild)", "<= 1.5 x readdir+fstatat+sort",
                  bench::ms(base), bench::ms(ours), openRatio, openRatio <= 1.5);
    bench::result("choosing a drive, its folder " + files + " (three rebuilds)", "<= 1.3 x opening it",
                  bench::ms(bench::median(opens)), bench::ms(bench::median(drives)), driveRatio, driveRatio <= 1.3);
    form.close();
    return 0;
}
