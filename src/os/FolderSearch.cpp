#include "os/FolderSearch.h"

#include <algorithm>

namespace os {

void FolderEntries::add(std::string_view name, unsigned attrs, std::int64_t size, std::int64_t mtime) {
    Record record {};
    record.nameAt = names_.size();
    record.nameLength = std::min<std::size_t>(name.size(), 0xFFFF);
    record.attrs = attrs & 0xFF;
    record.size = size;
    record.mtime = mtime;
    names_.append(name.substr(0, record.nameLength));
    records_.push_back(record);
}

void FolderEntries::settle(std::size_t i, unsigned attrs, std::int64_t size, std::int64_t mtime) {
    Record& record = records_[i];
    record.attrs = attrs & 0xFF;
    record.size = size;
    record.mtime = mtime;
}

void FolderEntries::dropUnsettled() {
    std::erase_if(records_, [](const Record& r) { return r.attrs == Unsettled; });
}

void FolderEntries::reserve(std::size_t entries, std::size_t nameBytes) {
    records_.reserve(entries);
    names_.reserve(nameBytes);
}

void FolderEntries::clear() {
    records_.clear();
    names_.clear();
}

} // namespace os
