// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

#include "gxt/platform.h"

// For buffers that the reader fills from the file at once: elements are left
// uninitialised (zeroing them first would only cost a pass over the data), and the
// memory is 64-byte aligned, as the kernel copies file data into such memory
// several times faster on common machines than into memory 16 bytes off.
//
// While a FileBufferArena is in scope on a thread, the buffers made there come from
// one block of huge pages instead (see below).
//
// Buffers of a huge page or more go in huge pages where the system has them: texts
// stored out of order are read from all over such a buffer, and with small pages
// nearly every one of those reads waits for a page table walk; a fresh buffer also
// costs one page fault per 2 MiB instead of one per 4 KiB.
// For a read that makes thousands of small buffers (a pool for each table): from one
// block of huge pages they cost a page fault per 2 MiB, where from the heap each 4 KiB
// of fresh memory is a fault of its own, which is most of the time such a read takes.
// The block is freed once the arena is gone and every buffer taken from it is; a
// buffer that grows later goes to the heap, so the block lasts at most as long as the
// texts read into it. Buffers that do not fit the block come from the heap as usual.
class FileBufferArena {
public:
    explicit FileBufferArena(size_t bytes);  // memory enough for bytes of buffers, or none if there is not
    ~FileBufferArena();
    FileBufferArena(const FileBufferArena&) = delete;
    FileBufferArena& operator=(const FileBufferArena&) = delete;

    // A buffer from the arena in scope on this thread; nullptr without one or room.
    static void* Take(size_t bytes);
    // Gives back a buffer if it came from an arena; false if it did not.
    static bool Give(void* p) noexcept;
    // True when p lies in a block of an arena (for tests).
    static bool Holds(const void* p) noexcept;

    struct Block;

private:
    Block* m_block = nullptr;
    FileBufferArena* m_outer;
};

// InArena: the buffers that a FileBufferArena in scope serves; scratch buffers, which
// would only leave holes in its block as they grow, are not.
template <class T, bool InArena = false>
struct FileBufferAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = FileBufferAllocator<U, InArena>;
    };
    static constexpr std::align_val_t kAlign{64};
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr std::align_val_t kHugeAlign{kHugePage};

    FileBufferAllocator() = default;
    template <class U>
    FileBufferAllocator(const FileBufferAllocator<U, InArena>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if constexpr (InArena) {
            if (void* p = FileBufferArena::Take(n * sizeof(T)))
                return static_cast<T*>(p);
        }
        if (!Huge(n))
            return static_cast<T*>(::operator new(n * sizeof(T), kAlign));
        void* p = ::operator new(n * sizeof(T), kHugeAlign);
        platform::AdviseHugePages(p, n * sizeof(T) / kHugePage * kHugePage);  // a hint only
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if constexpr (InArena) {
            if (FileBufferArena::Give(p))
                return;
        }
        // Unsized: not every compiler offers sized deallocation.
        ::operator delete(p, Huge(n) ? kHugeAlign : kAlign);
    }

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
    }

    template <class U>
    bool operator==(const FileBufferAllocator<U, InArena>&) const noexcept
    {
        return true;
    }

private:
    static bool Huge(size_t n) { return n >= kHugePage / sizeof(T); }
};
