/*
 * Makes folders of empty files, times a baseline against a candidate over them, and prints figures
 * as tab-separated rows. A Folder owns a fresh temporary directory: fill puts files in it, and its
 * destructor empties and removes it. The baseline side reads names with readFolder and orders them
 * with sortNames, while sideBySide alternates the two sides and compares medians. The environment
 * variable EXTCHANGE_BENCH_NAMES is shared state: it changes the names fill makes and is added to
 * the printed measures. Offscreen and allocator settings only help if made before the work they
 * affect.
 */
#include "BenchUtil.h"

#include "kinds/IconTheme.h"

#include <iterator>
#include <numeric>
#include <QLocale>
#include <QString>
#include <random>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <unicode/ucol.h>
#include <unistd.h>

namespace bench {

void sameHeapForBoth() {
    constexpr int Threshold = 128 * 1024;  // glibc's own starting value
    // Setting either threshold also turns off glibc's dynamic adjustment of them.
    mallopt(M_MMAP_THRESHOLD, Threshold);
    mallopt(M_TRIM_THRESHOLD, Threshold);
}

void offscreenUnlessChosen() {
    // A variable that is set but empty still counts as chosen.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

int fileCount(int argc, char** argv, int fallback) {
    // A first argument that is not a number gives 0, not fallback.
    return argc > 1 ? std::atoi(argv[1]) : fallback;
}

std::vector<std::string> kinds(size_t count) {
    static const char* const common[] = {"txt",  "doc", "jpg", "png", "cpp", "h",   "pdf", "zip", "mp3", "xml",
                                         "html", "css", "js",  "py",  "sh",  "tar", "gz",  "svg", "odt", "csv"};
    return {std::begin(common), std::begin(common) + std::min(count, std::size(common))};
}

Folder::Folder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp needs the six X at the very end and overwrites them in place, hence the writable,
    // null-terminated copy below.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/extchange-bench-XXXXXX";
    std::vector<char> buf(templ.begin(), templ.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

// Once the delegated constructor returns, the object counts as constructed, so the destructor
// still removes the folder if fill throws.
Folder::Folder(int count, size_t kindCount) : Folder() {
    fill(count, kinds(kindCount));
}

Folder::~Folder() {
    clear();
    // rmdir takes only an empty directory, so clear has to come first.
    rmdir(path_.c_str());
}

// Members are initialised in the order the struct declares them, so count must stay declared
// before full, which reads it.
WindowFolders::WindowFolders(int argc, char** argv) : count(fileCount(argc, argv, 100000)), full(count, 20) {
    kinds::setupIconTheme();
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    if (chdir(empty.path().c_str()) != 0) throw std::runtime_error("chdir failed");
}

namespace {

bool mixedNames() {
    const char* names = std::getenv("EXTCHANGE_BENCH_NAMES");
    return names && std::strcmp(names, "mixed") == 0;
}

// The measure with the names it was made on, where the caller chose them.
std::string withNames(const std::string& measure) {
    const char* names = std::getenv("EXTCHANGE_BENCH_NAMES");
    return names && *names ? measure + ", " + names + " names" : measure;
}

std::string mixedName(int i, std::mt19937& random) {
    // Pieces of the names a Japanese user keeps: kanji, hiragana, katakana, full-width and
    // half-width forms, a few Latin words and dates.
    // clang-format off
    static const char* const japanese[] = {
        "写真", "旅行", "会議", "資料", "報告書", "議事録", "見積書", "請求書", "契約", "家族", "東京", "大阪",
        "北海道", "新規作成", "最終版", "修正", "確認用", "しゃしん", "まとめ", "めも", "あたらしい", "ふぁいる",
        "ファイル", "データ", "レポート", "バックアップ", "コピー", "テスト", "プレゼン", "ＡＢＣ", "２０２４年",
        "第３四半期", "ﾌｧｲﾙ", "ﾃﾞｰﾀ", "ｺﾋﾟｰ", "ﾚﾎﾟｰﾄ"};
    static const char* const latin[] = {"report", "IMG", "final", "v2", "draft", "Copy of", "scan", "2024-06-01",
                                        "DSC", "budget", "notes", "README", "backup", "old"};
    // 22 suffixes of mixed case; one name in ten has none.
    static const char* const suffixes[] = {"txt", "TXT", "doc", "DOCX", "jpg", "JPG", "jpeg", "png",
                                           "PNG", "pdf", "PDF", "xlsx", "csv",  "mp4", "MOV", "zip",
                                           "tar.gz", "html", "md", "py", "log", "pptx"};
    static const char* const joins[] = {" ", "_", "-", ".", "", " - "};
    const bool inJapanese = random() % 4 != 0;  // three names in four
    // This is where adding stops, not a cap: a name of 119 bytes with a target of 120 still gets a
    // join and a whole piece, at most 119 + 3 + 18 = 140 bytes. With number and suffix that stays
    // below the usual limit of 255.
    const std::size_t longest = 5 + random() % 116;  // 5 to 120 bytes, the suffix and number aside
    std::string name;
    while (name.size() < longest) {
        // The first piece gets no join, so no name starts with a period, which readFolder would
        // skip.
        if (!name.empty()) name += joins[random() % std::size(joins)];
        // Even in a Japanese name about one piece in five is Latin.
        name += inJapanese && random() % 5 != 0 ? japanese[random() % std::size(japanese)]
                                                 : latin[random() % std::size(latin)];
    }
    // clang-format on
    name += " (" + std::to_string(i) + ")";  // each name once
    if (random() % 10 != 0) name += std::string(".") + suffixes[random() % std::size(suffixes)];
    return name;
}

}  // namespace

void Folder::fill(int count, const std::vector<std::string>& extensions) {
    const int dirfd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    // Seeded anew in each call, so a smaller count gives the first names of a larger one. Adding
    // or dropping a draw in mixedName changes the names that follow.
    std::mt19937 random(2024);
    const bool mixed = mixedNames();
    for (int i = 0; i < count; ++i) {
        if (mixed) {
            const int fd = openat(dirfd, mixedName(i, random).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (fd >= 0) close(fd);
            continue;
        }
        std::string name = "f";
        name += std::to_string(i);
        name += '.';
        // With 10 kinds, file 13 takes extension 3 and becomes f13.png. extensions must not be
        // empty here.
        name += extensions[i % extensions.size()];
        const int fd = openat(dirfd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0) close(fd);
    }
    close(dirfd);
}

void Folder::clear() {
    const int dirfd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirfd < 0) return;
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so it gets a duplicate and dirfd stays open for
    // unlinkat. Names are collected first because removing entries during readdir makes the
    // listing unreliable.
    if (DIR* d = fdopendir(dup(dirfd))) {
        while (dirent* e = readdir(d)) {
            if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.emplace_back(e->d_name);
        }
        closedir(d);
    }
    for (const auto& n : names) unlinkat(dirfd, n.c_str(), 0);
    close(dirfd);
}

std::vector<size_t> sortNames(const std::vector<std::string>& names) {
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    if (QLocale::system().language() == QLocale::C) {
        std::vector<std::string> keys = names;
        for (std::string& key : keys)
            for (char& c : key)
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // Strings compare as unsigned bytes, so UTF-8 letters outside ASCII sort after all ASCII.
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
        return order;
    }
    // The locale's collation keys with letter case ignored (secondary strength), straight from
    // ICU as bytes end to end in one buffer: Qt's own key objects cost two heap blocks a name.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray locale = QLocale::system().bcp47Name().replace(u'-', u'_').toLatin1();
    UCollator* collator = ucol_open(locale.constData(), &status);
    ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_SECONDARY, &status);
    // ICU calls do nothing once status holds a failure, so one check covers all three.
    if (U_FAILURE(status)) throw std::runtime_error("no collator for " + locale.toStdString());
    std::string keys;
    keys.reserve(names.size() * 16);
    std::vector<size_t> ends;
    ends.reserve(names.size());
    for (const auto& n : names) {
        const QString text = QString::fromUtf8(n);
        const auto* chars = reinterpret_cast<const UChar*>(text.utf16());
        const size_t at = keys.size();
        int32_t room = 64;
        for (;;) {
            keys.resize(at + size_t(room));
            // Returns the size the key needs even if it did not fit. A 90-byte key fails with room
            // 64, then fits on the second pass with room 90.
            const int32_t size = ucol_getSortKey(collator, chars, int32_t(text.size()),
                                                 reinterpret_cast<uint8_t*>(keys.data() + at), room);
            if (size <= room) {
                keys.resize(at + size_t(size));
                break;
            }
            room = size;
        }
        ends.push_back(keys.size());
    }
    ucol_close(collator);
    // Keys of 20 and 35 bytes give ends 20 and 55, so key(1) is bytes 20 to 54. Offsets are stored
    // because keys may move as it grows.
    const auto key = [&](size_t i) {
        const size_t begin = i == 0 ? 0 : ends[i - 1];
        return std::string_view(keys).substr(begin, ends[i] - begin);
    };
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = key(a).compare(key(b));
        // Names differing only in case have equal keys; their own bytes then decide, so the order
        // is the same on each run.
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    return order;
}

size_t readAndSort(const std::string& path, bool regularOnly) {
    std::vector<std::string> names;
    // Copied, since readdir may reuse the entry on its next call.
    readFolder(path, regularOnly, [&](const char* name) { names.emplace_back(name); });
    return sortNames(names).size();
}

long statusKiB(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        // The colon check rejects a field that is only the beginning of a longer name.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return value;
}

// met is the caller's verdict, not derived from ratio here: 1.504 prints as 1.50 yet can miss a
// goal of 1.5.
void result(const std::string& measure, const std::string& goal, const std::string& baseline,
            const std::string& program, double ratio, bool met) {
    std::printf("RESULT\t%s\t%s\t%s\t%s\t%.2f\t%s\n", withNames(measure).c_str(), goal.c_str(), baseline.c_str(),
                program.c_str(), ratio, met ? "met" : "NOT MET");
    std::fflush(stdout);
}

void shown(const std::string& measure, const std::string& baseline, const std::string& program, double ratio) {
    // Keeps the same seven columns as result.
    std::printf("RESULT\t%s\t(no goal)\t%s\t%s\t%.2f\tshown\n", withNames(measure).c_str(), baseline.c_str(),
                program.c_str(), ratio);
    std::fflush(stdout);
}

std::string ms(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", seconds * 1e3);
    return text;
}

std::string mib(double kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", kib / 1024.0);
    return text;
}

// rounds must be at least 1, as the spread reads the smallest and largest times. An odd number
// gives a true middle value; for an even one median takes the upper of the two.
double sideBySide(const char* title, int rounds, const std::function<void()>& baseline,
                  const std::function<void()>& candidate, const std::function<void()>& reset, double* baseSeconds,
                  double* oursSeconds) {
    baseline();
    candidate();
    if (reset) reset();
    // The sides take turns at going first (the candidate in the first round), so that neither
    // always finds the caches as the other left them.
    std::vector<double> b, c;
    // Round 0 runs candidate, reset, baseline; round 1 runs baseline, candidate, reset. Either way
    // both sides start from the reset state.
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 != 0) b.push_back(seconds(baseline));
        c.push_back(seconds(candidate));
        if (reset) reset();
        if (i % 2 == 0) b.push_back(seconds(baseline));
    }
    const double ratio = median(c) / median(b);
    std::printf("%s, %d rounds: baseline %.1f ms (%.1f to %.1f), ours %.1f ms (%.1f to %.1f), ratio %.2f\n", title,
                rounds, median(b) * 1e3, *std::min_element(b.begin(), b.end()) * 1e3,
                *std::max_element(b.begin(), b.end()) * 1e3, median(c) * 1e3,
                *std::min_element(c.begin(), c.end()) * 1e3, *std::max_element(c.begin(), c.end()) * 1e3, ratio);
    if (baseSeconds) *baseSeconds = median(b);
    if (oursSeconds) *oursSeconds = median(c);
    return ratio;
}

}  // namespace bench
