// Opening a folder of 100,000 files in the file list (listing, mask, sort, the view ready),
// side by side with a plain loop of readdir and the same collation sort.
#include <QApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>

#include "BenchUtil.h"
#include "ui/controls/FileListBox.h"

namespace {

// The baseline: every name read with readdir, then sorted as the file list sorts them by the
// fastest plain means (byte keys in the C locale, collation keys elsewhere).
size_t readdirAndSort(const std::string& path) {
    std::vector<std::string> names;
    DIR* d = opendir(path.c_str());
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    }
    closedir(d);
    return bench::sortNames(names).size();
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;

    bench::Folder folder;
    folder.fill(count, {"txt", "doc", "jpg", "png", "cpp", "h", "pdf", "zip", "mp3", "xml"});
    bench::Folder empty;

    TFileListBox list;
    list.resize(221, 361);
    list.show();
    list.setDirectory(empty.path());
    QApplication::processEvents();

    double base = 0, ours = 0;
    const double ratio = bench::sideBySide("file list", 7,
        [&] { readdirAndSort(folder.path()); },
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
