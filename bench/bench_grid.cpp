// One rebuild of the details table over a folder of 100,000 files of 20 kinds, side by side
// with a plain loop of readdir and fstatat over the same folder.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "BenchUtil.h"
#include "os/FileTypes.h"
#include "ui/Main.h"
#include "ui/controls/StringGrid.h"

namespace {

// The baseline: every entry read and stat'ed.
size_t readdirAndStat(const std::string& path) {
    size_t files = 0;
    DIR* d = opendir(path.c_str());
    const int fd = dirfd(d);
    struct stat st {};
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        if (fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) ++files;
    }
    closedir(d);
    return files;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    os::setupIconTheme();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    bench::Folder folder;
    folder.fill(count, {"txt", "doc", "jpg", "png", "cpp", "h", "pdf", "zip", "mp3", "xml",
                        "html", "css", "js", "py", "sh", "tar", "gz", "svg", "odt", "csv"});
    bench::Folder empty;

    if (chdir(empty.path().c_str()) != 0) return 1;
    TMainForm form;
    if (chdir(folder.path().c_str()) != 0) return 1;

    double base = 0, ours = 0;
    const double ratio = bench::sideBySide("details table", 5, [&] { readdirAndStat(folder.path()); },
                                           [&] { form.SetDataToGrid(); }, {}, &base, &ours);

    // What the table holds per row.
    if (chdir(empty.path().c_str()) != 0) return 1;
    form.SetDataToGrid();
    const size_t before = bench::heapInUse();
    if (chdir(folder.path().c_str()) != 0) return 1;
    form.SetDataToGrid();
    const size_t after = bench::heapInUse();
    std::printf("rows %d, heap %.1f bytes per row\n", form.StringGrid1->rowCount() - 1,
                double(after - before) / (form.StringGrid1->rowCount() - 1));
    bench::result("details table rebuild, " + std::to_string(count) + " files of 20 kinds",
                  "<= 1.3 x readdir+fstatat", bench::ms(base), bench::ms(ours), ratio, ratio <= 1.3);
    return 0;
}
