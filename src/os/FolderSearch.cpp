#include "os/FolderSearch.h"

#include <algorithm>

namespace os {

void FolderEntries::add(std::string_view name, unsigned attrs, std::int64_t size, std::int64_t mtime) {
    Record record{};
    record.nameAt = names_.size();
    record.nameLength = std::min<std::size_t>(name.size(), 0xFFFF);
    record.attrs = attrs & 0xFF;
    record.size = size;
    record.mtime = mtime;
    names_.append(name.data(), record.nameLength);
    records_.append(&record, 1);
}

void FolderEntries::settle(std::size_t i, unsigned attrs, std::int64_t size, std::int64_t mtime) {
    Record& record = records_[i];
    record.attrs = attrs & 0xFF;
    record.size = size;
    record.mtime = mtime;
}

void FolderEntries::dropUnsettled() {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records_.size(); ++i)
        if (records_[i].attrs != Unsettled) records_[kept++] = records_[i];
    records_.truncate(kept);
}

void FolderEntries::reserve(std::size_t entries, std::size_t nameBytes) {
    records_.reserve(entries);
    names_.reserve(nameBytes);
}

void FolderEntries::fit() {
    records_.fit();
    names_.fit();
}

void FolderEntries::clear() {
    records_.truncate(0);
    names_.truncate(0);
}

}  // namespace os
