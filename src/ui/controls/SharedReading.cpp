#include "ui/controls/SharedReading.h"

#include <memory>

#include "os/Memory.h"

namespace {

int depth = 0;
std::unique_ptr<SharedReading::Reading> current;

} // namespace

SharedReading::SharedReading() {
    ++depth;
}

SharedReading::~SharedReading() {
    if (--depth != 0) return;
    current.reset();
    // The action may have left a large folder: what its readings and sorting took goes back.
    os::returnFreeMemory();
}

bool SharedReading::active() {
    return depth > 0;
}

const SharedReading::Reading* SharedReading::ofCurrentDir(const std::string& folder) {
    if (depth == 0) return nullptr;
    if (!current || current->folder != folder) {
        // Dropped first: a folder of a million entries is not held twice.
        current.reset();
        auto reading = std::make_unique<Reading>();
        reading->folder = folder;
        auto entries = std::make_shared<os::FolderEntries>();
        reading->error = os::searchFolder(".", os::SearchDepth::Details, *entries);
        reading->entries = std::move(entries);
        current = std::move(reading);
    }
    return current.get();
}
