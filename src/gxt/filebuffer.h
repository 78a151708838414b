#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

#include "gxt/platform.h"

// For buffers that the reader fills from the file at once: elements are left
// uninitialised (zeroing them first would only cost a pass over the data), and the
// memory is 64-byte aligned, as the kernel copies file data into such memory
// several times faster on common machines than into memory 16 bytes off.
//
// Buffers of several megabytes go in huge pages where the system has them: texts
// stored out of order are read from all over such a buffer, and with small pages
// nearly every one of those reads waits for a page table walk; a fresh buffer also
// costs one page fault per 2 MiB instead of one per 4 KiB.
template <class T>
struct FileBufferAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};
    static constexpr size_t kHugePage = size_t(2) << 20;
    static constexpr std::align_val_t kHugeAlign{kHugePage};

    FileBufferAllocator() = default;
    template <class U>
    FileBufferAllocator(const FileBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        if (!Huge(n))
            return static_cast<T*>(::operator new(n * sizeof(T), kAlign));
        void* p = ::operator new(n * sizeof(T), kHugeAlign);
        platform::AdviseHugePages(p, n * sizeof(T) / kHugePage * kHugePage);  // a hint only
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept
    {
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
    bool operator==(const FileBufferAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static bool Huge(size_t n) { return n >= 4 * kHugePage / sizeof(T); }
};
