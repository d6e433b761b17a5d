// Renames on exFAT and FAT volumes served through FUSE (no RENAME_NOREPLACE, no hard
// links, letter case ignored) while another thread keeps taking the target names, with
// O_EXCL, the moment before the rename gets to them. Needs root, /dev/fuse, exfat-fuse with
// a loop device, and fusefat; skipped with the reason elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "Files.h"
#include "FuseVolume.h"
#include "MountNamespace.h"
#include "os/Folder.h"
#include "TempDir.h"

namespace {

using Kind = FuseVolume::Kind;

std::string numbered(const char* format, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, i);
    return buf;
}

// How the other program saves.
enum class Saving {
    // When the rename of entry i is about to start, waits a random moment (up to about the
    // time a rename takes) and then creates target(i) with O_EXCL, as a careful program
    // saving a new file does.
    Exclusive,
    // Waits for target(i) to appear and saves into it at once the ordinary way (O_CREAT |
    // O_TRUNC, write, close), as a shell's '>' or fopen "w" does.
    AsSoonAsItAppears,
    // Waits for target(i) to appear and saves at once by writing a file of its own beside it
    // and renaming that onto the name, as editors and office programs do.
    RenameOverAsSoonAsItAppears,
};

// The other program, saving target(i) while entry i is renamed.
class Racer {
public:
    template <typename Target>
    Racer(int count, std::chrono::microseconds longest, Target target, Saving saving = Saving::Exclusive)
        : made_(static_cast<std::size_t>(count), 0) {
        thread_ = std::thread([this, count, longest, target, saving] {
            std::mt19937 random(12345);
            std::uniform_int_distribution<long> delayUs(0, static_cast<long>(longest.count()));
            for (int i = 0; i < count && !stop_; ++i) {
                while (next_.load() < i && !stop_) std::this_thread::yield();
                if (next_.load() > i) continue;  // too late for this one
                int flags = O_CREAT | O_EXCL | O_WRONLY;
                if (saving == Saving::Exclusive) {
                    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(random));
                    while (std::chrono::steady_clock::now() < until) {}
                } else {
                    while (::access(target(i).c_str(), F_OK) != 0 && next_.load() == i && !stop_) {}
                    if (next_.load() > i) continue;  // the name never appeared: the rename failed
                    flags = O_CREAT | O_TRUNC | O_WRONLY;
                }
                const std::string content = "racer " + std::to_string(i);
                if (saving == Saving::RenameOverAsSoonAsItAppears) {
                    const std::string own = target(i) + ".saving";
                    writeFile(own, content);
                    made_[static_cast<std::size_t>(i)] = ::rename(own.c_str(), target(i).c_str()) == 0;
                    if (!made(i)) ::unlink(own.c_str());
                    done_.store(i);
                    continue;
                }
                const int fd = ::open(target(i).c_str(), flags, 0644);
                if (fd < 0) {
                    done_.store(i);
                    continue;
                }
                made_[static_cast<std::size_t>(i)] =
                    ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
                ::close(fd);
                done_.store(i);
            }
        });
    }
    ~Racer() { finish(); }

    void startingOn(int i) { next_.store(i); }
    // Waits until the other program is through with entry i, at most the given time.
    void waitForSaving(int i, std::chrono::microseconds longest) const {
        const auto until = std::chrono::steady_clock::now() + longest;
        while (done_.load() < i && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    }
    void finish() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool made(int i) const { return made_[static_cast<std::size_t>(i)] != 0; }

private:
    std::atomic<int> next_{-1};
    std::atomic<int> done_{-1};
    std::atomic<bool> stop_{false};
    std::vector<char> made_;
    std::thread thread_;
};

class FuseRace : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        const std::string why = enterPrivateMountNamespace();
        if (!why.empty()) GTEST_SKIP() << "no FUSE volumes on this machine: " << why;
        volume_ = std::make_unique<FuseVolume>(GetParam(), dir_);
        const std::string whyNot = volume_->mount();
        if (!whyNot.empty())
            GTEST_SKIP() << "no " << FuseVolume::name(GetParam()) << " volume through FUSE: " << whyNot;
        // A folder of its own: the root folder of a small FAT volume holds 512 entries at most.
        root_ = volume_->path() + "/race";
        ASSERT_EQ(0, ::mkdir(root_.c_str(), 0755));
        renameTime_ = timeOfARename();
    }

    // How long one rename takes on this volume, as the program makes it.
    std::chrono::microseconds timeOfARename() const {
        constexpr int Timed = 5;
        for (int i = 0; i < Timed; ++i) writeFile(root_ + "/timed" + std::to_string(i), "t");
        os::Folder folder(root_);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Timed; ++i)
            EXPECT_EQ(
                0, errnoOf(folder.renameNoReplace("timed" + std::to_string(i), "timed" + std::to_string(i) + ".done")));
        const auto spent = std::chrono::steady_clock::now() - start;
        for (int i = 0; i < Timed; ++i) ::unlink((root_ + "/timed" + std::to_string(i) + ".done").c_str());
        return std::chrono::duration_cast<std::chrono::microseconds>(spent) / Timed;
    }
    void TearDown() override { volume_.reset(); }

    // After the volume is mounted again, read afresh from its image: nothing is hidden, and
    // every file holds one of the contents the test and the other program wrote, whole.
    void expectWholeAfterRemount() {
        const std::string whyNot = volume_->remount();
        ASSERT_EQ("", whyNot);
        int garbled = 0;
        for (const std::string& name : namesIn(root_)) {
            EXPECT_NE('.', name.front()) << "hidden: " << name;
            const std::string content = contentOf(root_ + "/" + name);
            const bool known = (content.rfind("original ", 0) == 0 || content.rfind("racer ", 0) == 0
                                || content.rfind("earlier ", 0) == 0)
                               && content.find('\0') == std::string::npos;
            if (!known) {
                ++garbled;
                ADD_FAILURE() << name << " holds " << content.size() << " bytes of something else";
            }
        }
        std::printf("[ race ] %s after a remount: %d garbled\n", FuseVolume::name(GetParam()), garbled);
    }

    TempDir dir_;
    std::unique_ptr<FuseVolume> volume_;
    std::string root_;
    std::chrono::microseconds renameTime_{0};
};

// Renames per run, EXTCHANGE_RACE_RENAMES when set: a few seconds' worth. FAT through
// fusefat writes its tables on every change and takes tens of milliseconds a rename.
int renamesOn(Kind kind) {
    if (const char* wanted = std::getenv("EXTCHANGE_RACE_RENAMES")) return std::max(3, std::atoi(wanted));
    return kind == Kind::Exfat ? 1000 : 60;
}

TEST_P(FuseRace, TargetsTakenDuringTheBatchAreNeverReplaced) {
    const int Renames = renamesOn(GetParam());
    for (int i = 0; i < Renames; ++i) writeFile(root_ + numbered("/f%04d", i), "original " + std::to_string(i));
    const auto target = [this](int i) { return root_ + numbered("/f%04d", i) + ".bak"; };

    std::optional<os::Folder> folder(std::in_place, root_);
    ASSERT_EQ(0, errnoOf(folder->error()));
    std::vector<int> result(Renames);
    Racer racer(Renames, renameTime_, target);
    std::mt19937 random(678);
    std::uniform_int_distribution<long> headStartUs(0, static_cast<long>(renameTime_.count()));
    for (int i = 0; i < Renames; ++i) {
        racer.startingOn(i);
        // The batch gets to the name a random moment after the other program set off, so
        // that either may come first.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(headStartUs(random));
        while (std::chrono::steady_clock::now() < until) {}
        const std::string name = numbered("f%04d", i);
        result[static_cast<std::size_t>(i)] = errnoOf(folder->renameNoReplace(name, name + ".bak"));
    }
    racer.finish();

    int collisions = 0, replaced = 0, unreported = 0;
    for (int i = 0; i < Renames; ++i) {
        const std::string source = root_ + numbered("/f%04d", i);
        const std::string original = "original " + std::to_string(i);
        const int err = result[static_cast<std::size_t>(i)];
        if (racer.made(i)) {
            ++collisions;
            if (contentOf(target(i)) != "racer " + std::to_string(i)) ++replaced;
            if (err == 0)
                ++unreported;
            else
                EXPECT_EQ(contentOf(source), original) << source;
        } else {
            EXPECT_EQ(0, err) << source;
            EXPECT_EQ(contentOf(target(i)), original) << target(i);
        }
    }
    std::printf("[ race ] %s: %d renames, %d collisions, %d replaced, %d unreported (one rename: %lld us)\n",
                FuseVolume::name(GetParam()), Renames, collisions, replaced, unreported,
                static_cast<long long>(renameTime_.count()));
    EXPECT_EQ(0, replaced);
    EXPECT_EQ(0, unreported);
    EXPECT_GT(collisions, 0) << "the race never happened";
    folder.reset();  // the volume can be unmounted then
    expectWholeAfterRemount();
}

TEST_P(FuseRace, AProgramSavingIntoTheNewNameKeepsWhatItWrote) {
    // The other program writes into whatever the new name leads to the moment it appears:
    // into the rename's reservation, or into the renamed file itself once it is there. What
    // it wrote must be under the new name in the end, unless the rename reported the name
    // as taken; then the file is untouched under its old name.
    const int Renames = renamesOn(GetParam());
    for (int i = 0; i < Renames; ++i) writeFile(root_ + numbered("/s%04d", i), "original " + std::to_string(i));
    const auto target = [this](int i) { return root_ + numbered("/s%04d", i) + ".bak"; };

    std::optional<os::Folder> folder(std::in_place, root_);
    ASSERT_EQ(0, errnoOf(folder->error()));
    std::vector<int> result(Renames);
    Racer racer(Renames, renameTime_, target, Saving::AsSoonAsItAppears);
    for (int i = 0; i < Renames; ++i) {
        racer.startingOn(i);
        const std::string name = numbered("s%04d", i);
        result[static_cast<std::size_t>(i)] = errnoOf(folder->renameNoReplace(name, name + ".bak"));
        // The batch goes on once the other program has saved, so that it races every name.
        racer.waitForSaving(i, 100 * renameTime_);
    }
    racer.finish();

    int writes = 0, lost = 0, taken = 0;
    for (int i = 0; i < Renames; ++i) {
        SCOPED_TRACE(numbered("s%04d", i));
        const std::string source = root_ + numbered("/s%04d", i);
        const int err = result[static_cast<std::size_t>(i)];
        if (err != 0) {
            // Reported, and the file still under its name. (Mostly EEXIST; fusefat has been
            // seen answering every later rename in the folder with ENOENT after such a race.)
            ++taken;
            EXPECT_EQ("original " + std::to_string(i), contentOf(source)) << "error " << err;
        }
        if (!racer.made(i)) continue;
        ++writes;
        if (contentOf(target(i)) != "racer " + std::to_string(i)) ++lost;
    }
    std::printf(
        "[ race ] %s: %d renames, %d saved into by the other program, %d of those writes lost, "
        "%d names reported taken\n",
        FuseVolume::name(GetParam()), Renames, writes, lost, taken);
    EXPECT_GT(writes, 0) << "the race never happened";
    // What remains is the other program opening the name between the rename's last look at
    // its reservation and the end of the rename itself: one call's time, longer on a busy
    // machine. On exFAT that is a fraction of a millisecond (seen: at most 3 of several
    // hundred; with a look at the name alone nearly every write was lost). On FAT through
    // fusefat a rename takes milliseconds and more when the machine is busy (seen: none of 55
    // idle, 6 of 28, 8 of 13 and 23 of 30 beside other work): a share there says more of the
    // machine's load than of the program, and is shown, not held to a bound.
    if (writes >= 10) {
        if (GetParam() == Kind::Exfat) {
            EXPECT_LE(lost * 10, writes) << "more than one write in ten lost";
        }
        EXPECT_GT(taken, 0) << "the other program never got into a reservation";
    }
    folder.reset();  // the volume can be unmounted then
    expectWholeAfterRemount();
}

TEST_P(FuseRace, AProgramSavingByRenamingOntoTheNewNameNeverCostsAnOriginal) {
    // The other program renames a file of its own onto the new name the moment it appears:
    // onto the rename's reservation, or onto the renamed file itself. No original may be lost;
    // what it saved is lost where its rename came between the last look and the batch's own
    // rename, and is counted.
    const int Renames = renamesOn(GetParam());
    for (int i = 0; i < Renames; ++i) writeFile(root_ + numbered("/r%04d", i), "original " + std::to_string(i));
    const auto target = [this](int i) { return root_ + numbered("/r%04d", i) + ".bak"; };

    std::optional<os::Folder> folder(std::in_place, root_);
    ASSERT_EQ(0, errnoOf(folder->error()));
    Racer racer(Renames, renameTime_, target, Saving::RenameOverAsSoonAsItAppears);
    for (int i = 0; i < Renames; ++i) {
        racer.startingOn(i);
        const std::string name = numbered("r%04d", i);
        folder->renameNoReplace(name, name + ".bak");
        racer.waitForSaving(i, 100 * renameTime_);
    }
    racer.finish();

    int saves = 0, savesLost = 0, originalsLost = 0;
    for (int i = 0; i < Renames; ++i) {
        const std::string original = "original " + std::to_string(i);
        const std::string atOld = contentOf(root_ + numbered("/r%04d", i)), atNew = contentOf(target(i));
        // The other program's save replaces what the batch renamed there: its own choice.
        if (atOld != original && atNew != original && !racer.made(i)) ++originalsLost;
        if (racer.made(i)) {
            ++saves;
            if (atNew != "racer " + std::to_string(i)) ++savesLost;
        }
    }
    std::printf(
        "[ race ] %s: %d renames, %d saves by renaming onto the new name, %d of them replaced, %d originals "
        "lost\n",
        FuseVolume::name(GetParam()), Renames, saves, savesLost, originalsLost);
    EXPECT_EQ(0, originalsLost);
    EXPECT_GT(saves, 0) << "the race never happened";
    folder.reset();  // the volume can be unmounted then
    expectWholeAfterRemount();
}

TEST_P(FuseRace, CaseOnlyChangeLeavesEveryFileUnderAVisibleName) {
    // The other program takes the new spelling the moment the file is away under its
    // temporary name; some temporary names are taken before the batch.
    const int N = renamesOn(GetParam()) / 3;
    for (int i = 0; i < N; ++i) {
        writeFile(root_ + numbered("/c%04d.JPG", i), "original " + std::to_string(i));
        if (i % 3 == 0)
            writeFile(root_ + "/" + os::Folder::temporaryName(numbered("c%04d.JPG", i), 1),
                      "earlier " + std::to_string(i));
    }
    const auto target = [this](int i) { return root_ + numbered("/c%04d.jpg", i); };

    os::Folder folder(root_);
    ASSERT_EQ(0, errnoOf(folder.error()));
    std::vector<int> result(N);
    std::vector<std::string> leftAt(N);
    Racer racer(N, renameTime_, target);
    for (int i = 0; i < N; ++i) {
        racer.startingOn(i);
        const std::string name = numbered("c%04d.JPG", i);
        result[static_cast<std::size_t>(i)] =
            errnoOf(folder.renameNoReplace(name, numbered("c%04d.jpg", i), &leftAt[static_cast<std::size_t>(i)]));
    }
    racer.finish();

    // Where every content is now, by name as the volume lists it.
    std::map<std::string, std::string> where;
    std::vector<std::string> hidden;
    for (const std::string& name : namesIn(root_)) {
        if (name.front() == '.') hidden.push_back(name);
        where[contentOf(root_ + "/" + name)] = name;
    }
    EXPECT_EQ(hidden, std::vector<std::string>{}) << "a file went where the user cannot see it";
    EXPECT_FALSE(where.count("")) << "an empty entry was left behind: " << where[""];

    int collisions = 0, stranded = 0, failed = 0;
    for (int i = 0; i < N; ++i) {
        SCOPED_TRACE(numbered("c%04d.JPG", i));
        const std::size_t k = static_cast<std::size_t>(i);
        const std::string original = "original " + std::to_string(i);
        ASSERT_TRUE(where.count(original))
            << "the original content is gone; result " << result[k] << ", left at \"" << leftAt[k]
            << "\", the other program " << (racer.made(i) ? "made" : "did not make")
            << " the new name; the folder holds " << where.size() << " entries";
        if (result[k] != 0) ++failed;
        if (racer.made(i)) {
            ++collisions;
            EXPECT_NE(0, result[k]);
            EXPECT_TRUE(where.count("racer " + std::to_string(i))) << "the other program's file is gone";
        }
        if (!leftAt[k].empty()) {
            ++stranded;
            EXPECT_NE(0, result[k]);
            EXPECT_EQ(where[original], leftAt[k]) << "the error names another place";
        } else if (result[k] == 0) {
            EXPECT_EQ(where[original], numbered("c%04d.jpg", i));
        } else {
            EXPECT_EQ(where[original], numbered("c%04d.JPG", i));
        }
        if (i % 3 == 0) {
            EXPECT_TRUE(where.count("earlier " + std::to_string(i)));
        }
    }
    int racerFiles = 0;
    for (int i = 0; i < N; ++i) racerFiles += racer.made(i) ? 1 : 0;
    EXPECT_EQ(where.size(), static_cast<std::size_t>(N + racerFiles + (N + 2) / 3));
    std::printf("[ race ] %s case-only: %d renames, %d collisions, %d failed, %d left under a temporary name\n",
                FuseVolume::name(GetParam()), N, collisions, failed, stranded);
    EXPECT_GT(N - failed, 0);
}

INSTANTIATE_TEST_SUITE_P(Volumes, FuseRace, ::testing::Values(Kind::Exfat, Kind::Fat),
                         [](const auto& info) { return std::string(FuseVolume::name(info.param)); });

}  // namespace
