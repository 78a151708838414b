// SPDX-License-Identifier: MIT

#include "allocprobe.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TEKIMO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEKIMO_ASAN 1
#endif
#endif

namespace {

// The replaced operator new and every probe share these three, so probes must not overlap: a
// second would clear the first one's counts and, on ending, stop both.
std::atomic<bool> g_armed{false};
std::atomic<size_t> g_largest{0};
std::atomic<size_t> g_total{0};

}  // namespace

#ifndef TEKIMO_ASAN
// The library's other forms of new and delete (arrays, nothrow) forward to these.
void* operator new(std::size_t size)
{
    if (g_armed.load(std::memory_order_relaxed)) {
        g_total.fetch_add(size, std::memory_order_relaxed);
        size_t largest = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads largest, so the loop ends once this size is stored or another
        // thread has stored one at least as big.
        while (size > largest && !g_largest.compare_exchange_weak(largest, size, std::memory_order_relaxed)) {
        }
    }
    // malloc(0) may return null, which would pass for a full heap, so an empty request asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
#endif

AllocationProbe::AllocationProbe()
{
    // Cleared before arming, so that the counts start from zero.
    g_largest = 0;
    g_total = 0;
    g_armed = true;
}

AllocationProbe::~AllocationProbe()
{
    g_armed = false;
}

bool AllocationProbe::Available()
{
#ifdef TEKIMO_ASAN
    return false;
#else
    return true;
#endif
}

size_t AllocationProbe::Largest() const
{
    return g_largest;
}

size_t AllocationProbe::Total() const
{
    return g_total;
}
