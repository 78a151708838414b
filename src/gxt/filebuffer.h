#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// For buffers that the reader fills from the file at once: elements are left
// uninitialised (zeroing them first would only cost a pass over the data), and the
// memory is 64-byte aligned, as the kernel copies file data into such memory
// several times faster on common machines than into memory 16 bytes off.
template <class T>
struct FileBufferAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};

    FileBufferAllocator() = default;
    template <class U>
    FileBufferAllocator(const FileBufferAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
    void deallocate(T* p, size_t) noexcept
    {
        ::operator delete(p, kAlign);
    }  // unsized: not every compiler offers sized deallocation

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
};
