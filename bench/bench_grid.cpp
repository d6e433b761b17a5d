// One rebuild of the details table over a folder of 100,000 files of 20 kinds, side by side
// with a plain loop of readdir and fstatat over the same folder.
#include <cstdio>
#include <QApplication>
#include <unistd.h>

#include "BenchUtil.h"
#include "ui/controls/StringGrid.h"
#include "ui/Main.h"

namespace {

// The baseline: every entry read and stat'ed.
size_t readdirAndStat(const std::string& path) {
    size_t files = 0;
    bench::readFolder(path, true, [&](const char*) { ++files; });
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    bench::sameHeapForBoth();
    QApplication app(argc, argv);
    const bench::WindowFolders folders(argc, argv);
    TMainForm form;
    if (chdir(folders.full.path().c_str()) != 0) return 1;

    double base = 0, ours = 0;
    const double ratio = bench::sideBySide(
        "details table", 5, [&] { readdirAndStat(folders.full.path()); }, [&] { form.SetDataToGrid(); }, {}, &base,
        &ours);

    // What the table holds per row.
    if (chdir(folders.empty.path().c_str()) != 0) return 1;
    form.SetDataToGrid();
    const size_t before = bench::heapInUse();
    if (chdir(folders.full.path().c_str()) != 0) return 1;
    form.SetDataToGrid();
    const size_t after = bench::heapInUse();
    std::printf("rows %d, heap %.1f bytes per row\n", form.StringGrid1->rowCount() - 1,
                double(after - before) / (form.StringGrid1->rowCount() - 1));
    bench::result("details table rebuild, " + std::to_string(folders.count) + " files of 20 kinds",
                  "<= 1.3 x readdir+fstatat", bench::ms(base), bench::ms(ours), ratio, ratio <= 1.3);
    return 0;
}
