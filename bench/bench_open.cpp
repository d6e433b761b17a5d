// Opening a folder of 100,000 files as a double click does it (the folder list, the file list
// and one rebuild of the details table, the window painted), side by side with a plain loop of
// readdir and fstatat followed by the sort of the names; then choosing a drive whose folder
// holds those files (three rebuilds) side by side with opening that folder.
#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "BenchUtil.h"
#include "os/FileTypes.h"
#include "ui/Main.h"
#include "ui/controls/DirectoryListBox.h"
#include "ui/controls/DriveComboBox.h"
#include "ui/controls/SharedReading.h"

namespace {

// The baseline: every entry read and stat'ed, then the names of the files sorted as the file
// list sorts them.
size_t readStatAndSort(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    const int fd = dirfd(d);
    struct stat st {};
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.emplace_back(e->d_name);
    }
    closedir(d);
    return bench::sortNames(names).size();
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    os::setupIconTheme();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    bench::Folder big;
    big.fill(count, {"txt", "doc", "jpg", "png", "cpp", "h", "pdf", "zip", "mp3", "xml",
                     "html", "css", "js", "py", "sh", "tar", "gz", "svg", "odt", "csv"});
    bench::Folder empty;

    // Two volumes of our own: the big folder and the empty one.
    if (chdir(empty.path().c_str()) != 0) return 1;
    TMainForm form;
    int rebuilt = 0;  // rebuilds of the details table
    QObject::connect(&form, &TMainForm::gridRebuilding, [&rebuilt] { ++rebuilt; });
    form.DriveComboBox1->setVolumes({{big.path(), os::VolumeKind::Fixed, "[big]"},
                                     {empty.path(), os::VolumeKind::Fixed, "[empty]"}});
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
    const int readings = SharedReading::readings();
    open();
    const int perOpen = SharedReading::readings() - readings;
    back();
    const int rebuilds = rebuilt;
    const int readingsBefore = SharedReading::readings();
    form.DriveComboBox1->selectDrive(0);
    QApplication::processEvents();
    std::printf("readings of the folder: %d per opening, %d per drive choice (%d table rebuilds)\n", perOpen,
                SharedReading::readings() - readingsBefore, rebuilt - rebuilds);
    form.DriveComboBox1->selectDrive(1);
    QApplication::processEvents();

    double base = 0, ours = 0;
    const double openRatio =
        bench::sideBySide("opening a folder", 5, [&] { readStatAndSort(big.path()); }, open, back, &base, &ours);
    // Each run starts from the empty folder on the other volume.
    std::vector<double> opens, drives;
    for (int round = 0; round < 5; ++round) {
        opens.push_back(bench::seconds(open));
        back();
        drives.push_back(bench::seconds([&] {
            form.DriveComboBox1->selectDrive(0);
            QApplication::processEvents();
        }));
        form.DriveComboBox1->selectDrive(1);
        QApplication::processEvents();
    }
    const double driveRatio = bench::median(drives) / bench::median(opens);
    std::printf("choosing a drive: opening %.1f ms, drive %.1f ms, ratio %.2f\n", bench::median(opens) * 1e3,
                bench::median(drives) * 1e3, driveRatio);
    const std::string files = std::to_string(count) + " files";
    bench::result("opening a folder of " + files + " (lists, one table rebuild)", "<= 1.5 x readdir+fstatat+sort",
                  bench::ms(base), bench::ms(ours), openRatio, openRatio <= 1.5);
    bench::result("choosing a drive, its folder " + files + " (three rebuilds)", "<= 1.3 x opening it",
                  bench::ms(bench::median(opens)), bench::ms(bench::median(drives)), driveRatio, driveRatio <= 1.3);
    form.close();
    return 0;
}
