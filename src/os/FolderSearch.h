#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/SysError.h"

namespace os {

// Attribute bits of a folder entry, each as the system in use marks it.
enum Attr : unsigned {
    AttrHidden = 0x2,      // kept out of ordinary listings (Linux: a name starting with '.')
    AttrSystem = 0x4,      // the system's own: neither an ordinary file nor a folder (Linux:
                           // a device, socket or pipe, after a link is followed)
    AttrDirectory = 0x10,  // a folder
    AttrArchive = 0x20,    // an ordinary file (on Windows: marked for backup)
};

// One entry as FolderEntries hands it out; name points into the FolderEntries and stays
// valid while that lives and is not changed.
struct DirEntry {
    std::string_view name;  // the bytes the file system gave
    unsigned attrs = 0;
    std::int64_t size = 0;   // bytes; only with Details, for a file that is not hidden
    std::int64_t mtime = 0;  // last change, seconds since the epoch; likewise
};

// Items of a trivially copyable type in one block of the heap, grown and cut down with
// realloc, which moves a large block's pages rather than copying them where the allocator can
// (glibc): a reading of a million entries is never held twice while it grows or is cut to size.
template <typename T>
class ReallocBlock {
public:
    ReallocBlock() = default;
    ReallocBlock(ReallocBlock&& other) noexcept { swap(other); }
    ReallocBlock& operator=(ReallocBlock&& other) noexcept {
        ReallocBlock gone(std::move(other));
        swap(gone);
        return *this;
    }
    ~ReallocBlock() { std::free(items_); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    const T* data() const { return items_; }
    T* data() { return items_; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& operator[](std::size_t i) { return items_[i]; }

    void append(const T* items, std::size_t count) {
        if (size_ + count > capacity_) resize(std::max(size_ + count, capacity_ + capacity_ / 2 + 64));
        if (count > 0) std::memcpy(items_ + size_, items, count * sizeof(T));
        size_ += count;
    }
    void reserve(std::size_t count) {
        if (count > capacity_) resize(count);
    }
    void truncate(std::size_t count) { size_ = std::min(size_, count); }
    // Gives back the room past the items.
    void fit() {
        if (capacity_ > size_) resize(size_);
    }

private:
    static_assert(std::is_trivially_copyable_v<T>);
    void resize(std::size_t capacity) {
        if (capacity == 0) {
            std::free(items_);
            items_ = nullptr;
        } else {
            void* moved = std::realloc(items_, capacity * sizeof(T));
            if (moved == nullptr) throw std::bad_alloc();
            items_ = static_cast<T*>(moved);
        }
        capacity_ = capacity;
    }
    void swap(ReallocBlock& other) noexcept {
        std::swap(items_, other.items_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }

    T* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// The entries of one reading of a folder: a record of 24 bytes each and the names laid end to
// end in one block, so that a folder of a million entries takes no heap block per entry.
class FolderEntries {
public:
    std::size_t size() const { return records_.size(); }
    bool empty() const { return records_.size() == 0; }
    DirEntry operator[](std::size_t i) const {
        const Record& r = records_[i];
        return {name(i), static_cast<unsigned>(r.attrs), r.size, r.mtime};
    }
    std::string_view name(std::size_t i) const {
        const Record& r = records_[i];
        return nameBlock().substr(r.nameAt, r.nameLength);
    }
    unsigned attrs(std::size_t i) const { return static_cast<unsigned>(records_[i].attrs); }
    // The block every name lies in.
    std::string_view nameBlock() const { return {names_.data(), names_.size()}; }

    // Adds an entry at the end; a name is at most 65,535 bytes.
    void add(std::string_view name, unsigned attrs, std::int64_t size = 0, std::int64_t mtime = 0);
    // Sets what is known of entry i beyond its name.
    void settle(std::size_t i, unsigned attrs, std::int64_t size, std::int64_t mtime);
    // Takes out the entries whose attributes are ~0 (their names' bytes stay in the block).
    void dropUnsettled();
    void reserve(std::size_t entries, std::size_t nameBytes);
    // The bytes its blocks take.
    std::size_t bytesHeld() const { return records_.capacity() * sizeof(Record) + names_.capacity(); }
    // Gives back the room reserved past the entries; for the end of a reading.
    void fit();
    void clear();

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = DirEntry;
        using difference_type = std::ptrdiff_t;
        using reference = DirEntry;
        using pointer = void;
        const_iterator() = default;
        const_iterator(const FolderEntries* of, std::size_t at) : of_(of), at_(at) {}
        DirEntry operator*() const { return (*of_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        const FolderEntries* of_ = nullptr;
        std::size_t at_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, records_.size()}; }

    static constexpr unsigned Unsettled = 0xFF;
    // A file's entry whose details are still to be looked up.
    static constexpr unsigned NeedsDetails = 0xFE;

private:
    struct Record {
        std::uint64_t nameAt : 40;  // where the name starts in names_
        std::uint64_t nameLength : 16;
        std::uint64_t attrs : 8;  // Attr bits; Unsettled for an entry still to be looked at
        std::int64_t size;
        std::int64_t mtime;
    };
    static_assert(sizeof(Record) == 24);
    ReallocBlock<Record> records_;
    ReallocBlock<char> names_;
};

enum class SearchDepth {
    Kinds,    // name and kind (folder, file, other); a stat only where the entry type needs it
    Details,  // also size, change time and read-only of the files that are not hidden
};

// Every entry of the folder at path except "." and "..", in the file system's order.
// An entry whose directory entry says it is a folder is never statted (a dead network mount
// point would block), nor is a hidden entry: its kind is what the directory entry says, a
// link or an unknown type counting as system.
// Returns no error, or the system's when the folder cannot be opened or read (out keeps
// what was read).
// answered, when given, tells a caller that waits on the search how it goes: answered(false)
// after every AnsweredEvery entries read (each call wakes the waiter: too dear for every entry
// of a large folder, and a share gives many entries at a time), answered(true) once every
// entry is read and looked up, when only the links among them are left to follow, within a
// bound of their own.
inline constexpr std::size_t AnsweredEvery = 256;  // a power of two
core::SysError searchFolder(const std::string& path, SearchDepth depth, FolderEntries& out,
                            const std::function<void(bool allRead)>& answered = {});

// searchFolder on a thread of its own, waited for while the folder's entries come in (AnswerWait
// at most without one), then for the links to be followed: a share that does not answer holds
// the caller a few seconds. Then returns notAnswering(), and out is a new empty reading (the old
// one goes on alone with the search).
core::SysError searchFolderWhileAnswering(const std::string& path, SearchDepth depth,
                                          std::shared_ptr<FolderEntries>& out);

// The names of the subfolders (after following symlinks) of path that are not hidden.
core::SysError listSubfolders(const std::string& path, std::vector<std::string>& out);

}  // namespace os
