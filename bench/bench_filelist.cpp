// Opening a folder of 100,000 files in the file list (listing, mask, sort, the view ready),
// side by side with a plain loop of readdir and the same collation sort.
#include <cstdio>
#include <QApplication>
#include <QString>

#include "BenchUtil.h"
#include "ui/controls/FileListBox.h"

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    bench::sameHeapForBoth();
    QApplication app(argc, argv);
    const int count = bench::fileCount(argc, argv, 100000);

    bench::Folder folder(count, 10);
    bench::Folder empty;

    TFileListBox list;
    list.resize(221, 361);
    list.show();
    list.setDirectory(empty.path());
    QApplication::processEvents();

    double base = 0, ours = 0;
    const double ratio = bench::sideBySide(
        "file list", 7, [&] { bench::readAndSort(folder.path(), false); },
        [&] {
            list.setDirectory(folder.path());
            list.doItemsLayout();
            QApplication::processEvents();
        },
        [&] { list.setDirectory(empty.path()); }, &base, &ours);

    // What the list holds per entry beyond the name bytes.
    list.setDirectory(empty.path());
    QApplication::processEvents();
    const size_t before = bench::heapInUse();
    list.setDirectory(folder.path());
    list.doItemsLayout();
    QApplication::processEvents();
    const size_t after = bench::heapInUse();
    size_t nameBytes = 0;
    for (int i = 0; i < list.count(); ++i) nameBytes += list.name(i).size();
    std::printf("entries %d, heap %.1f bytes per entry beyond the names (%.1f with them)\n", list.count(),
                double(after - before - nameBytes) / list.count(), double(after - before) / list.count());
    bench::result("file list of " + std::to_string(count) + " files", "<= 1.5 x readdir+sort", bench::ms(base),
                  bench::ms(ours), ratio, ratio <= 1.5);
    return 0;
}
