// SPDX-License-Identifier: MIT

#include "gxt/filebuffer.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

// Serves buffers by moving an offset through one huge-page block, so space given back is not
// reused while the block lives. An arena becomes its thread's current one when built and puts the
// outer one back when destroyed, so arenas on a thread must end in reverse order. The block is
// freed by whichever comes last, the arena's end or its last buffer's return, which may happen on
// another thread: one mutex guards the list and the counts.
struct FileBufferArena::Block {
    char* base;
    size_t size;
    size_t used = 0;
    size_t live = 0;      // buffers taken and not yet given back
    bool sealed = false;  // the arena is gone: nothing more is taken
};

namespace {

constexpr size_t kHugePage = size_t(2) << 20;
constexpr std::align_val_t kBlockAlign{kHugePage};
constexpr size_t kBufferAlign = 64;

// Every block alive, for Give to tell its buffers from the heap's; there are few.
std::mutex g_mutex;
std::vector<FileBufferArena::Block*> g_blocks;
thread_local FileBufferArena* t_current = nullptr;

// The caller holds g_mutex, and block must be in g_blocks, as erasing end() is undefined.
void Free(FileBufferArena::Block* block)
{
    g_blocks.erase(std::find(g_blocks.begin(), g_blocks.end(), block));
    ::operator delete(block->base, kBlockAlign);
    delete block;
}

}  // namespace

FileBufferArena::FileBufferArena(size_t bytes) : m_outer(t_current)
{
    const size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // Memory that is never touched is never taken from the system: only the pages
    // the buffers fill count.
    void* base = ::operator new(size, kBlockAlign, std::nothrow);
    if (!base)
        return;
    platform::AdviseHugePages(base, size);  // a hint only
    try {
        m_block = new Block{static_cast<char*>(base), size};
        const std::lock_guard<std::mutex> lock(g_mutex);
        g_blocks.push_back(m_block);
    } catch (const std::bad_alloc&) {
        delete m_block;
        m_block = nullptr;
        ::operator delete(base, kBlockAlign);
        return;
    }
    // Reached only with a listed block; after a failure the outer arena stays current.
    t_current = this;
}

FileBufferArena::~FileBufferArena()
{
    if (!m_block)
        return;
    t_current = m_outer;
    const std::lock_guard<std::mutex> lock(g_mutex);
    m_block->sealed = true;
    if (m_block->live == 0)
        Free(m_block);
}

void* FileBufferArena::Take(size_t bytes)
{
    FileBufferArena* arena = t_current;
    if (!arena)
        return nullptr;
    Block* block = arena->m_block;
    // Keeps the next buffer aligned too: 100 bytes take 128.
    const size_t need = (bytes + kBufferAlign - 1) / kBufferAlign * kBufferAlign;
    const std::lock_guard<std::mutex> lock(g_mutex);
    // A size so large that the rounding wraps also gives need 0. used never exceeds size, so the
    // subtraction cannot wrap.
    if (need == 0 || need > block->size - block->used)
        return nullptr;
    void* p = block->base + block->used;
    block->used += need;
    ++block->live;
    return p;
}

namespace {

FileBufferArena::Block* BlockOf(const void* p)
{
    const auto at = reinterpret_cast<uintptr_t>(p);
    for (FileBufferArena::Block* block : g_blocks) {
        const auto base = reinterpret_cast<uintptr_t>(block->base);
        if (at >= base && at - base < block->size)
            return block;
    }
    return nullptr;
}

}  // namespace

bool FileBufferArena::Give(void* p) noexcept
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    Block* block = BlockOf(p);
    if (!block)
        return false;
    // At zero with the arena still in scope, the block stays for later buffers.
    if (--block->live == 0 && block->sealed)
        Free(block);
    return true;
}

bool FileBufferArena::Holds(const void* p) noexcept
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return BlockOf(p) != nullptr;
}
