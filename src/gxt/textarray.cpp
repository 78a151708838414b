// SPDX-License-Identifier: MIT

#include "gxt/textarray.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>

namespace {

// Offsets into the pool are 32-bit, like every offset of the file format.
constexpr uint64_t kMaxPool = uint64_t(UINT32_MAX) + 1;
// Below this much garbage a compaction is not worth its pass.
constexpr size_t kMinGarbage = 64 * 1024;

// Room kept behind a pool that is filled at once, for the texts that edits append:
// otherwise the first edit of a big table copies all its texts into a pool twice the
// size. Memory never written is not taken from the system, so the room costs address
// space only, and in proportion to the texts (a small pool is quickly copied).
size_t RoomForEdits(size_t bytes)
{
    return bytes / 16;
}

std::string_view UpToZero(std::string_view text)
{
    const void* zero = std::memchr(text.data(), 0, text.size());
    return zero ? text.substr(0, static_cast<const char*>(zero) - text.data()) : text;
}

}  // namespace

void TextArray::RemoveAll()
{
    m_pool = {};
    m_slices = {};
    m_garbage = 0;
    m_textBytes = 0;
}

void TextArray::Reserve(size_t count, size_t bytes)
{
    m_slices.reserve(count);
    m_pool.reserve(bytes + count + RoomForEdits(bytes + count));
}

void TextArray::Add(std::string_view text)
{
    text = UpToZero(text);
    const uint32_t offset = Append(text);
    m_slices.push_back({offset, uint32_t(text.size())});
    m_textBytes += text.size() + 1;
}

void TextArray::OutOfRange()
{
    throw std::out_of_range("TextArray: no text at that index");
}

void TextArray::SetAt(size_t i, std::string_view text)
{
    const Slice old = m_slices.at(i);
    text = UpToZero(text);
    m_garbage += size_t(old.length) + 1;
    m_textBytes += text.size();
    m_textBytes -= old.length;
    if (m_garbage >= kMinGarbage && m_garbage > m_pool.size() / 2) {
        const std::string copy(text);  // text may lie in the pool that is about to move
        Compact();
        m_slices[i] = {Append(copy), uint32_t(copy.size())};
        return;
    }
    const uint32_t offset = Append(text);
    m_slices[i] = {offset, uint32_t(text.size())};
}

char* TextArray::AssignData(size_t bytes, size_t count)
{
    if (bytes >= kMaxPool)
        throw std::length_error("TextArray: text data over 4 GiB");
    RemoveAll();
    m_slices.reserve(count);
    m_pool.reserve(bytes + 1 + RoomForEdits(bytes));
    m_pool.resize(bytes + 1);
    m_pool[bytes] = 0;  // closes a last text that the data leaves open
    return m_pool.data();
}

void TextArray::AddSlice(uint32_t offset, uint32_t length)
{
    const uint64_t end = uint64_t(offset) + length;
    if (end >= m_pool.size() || m_pool[end] != 0)
        throw std::out_of_range("TextArray::AddSlice: not a text of the data");
    m_slices.push_back({offset, length});
    m_textBytes += uint64_t(length) + 1;
}

TextArray::Slice* TextArray::AddSlices(size_t count)
{
    const size_t first = m_slices.size();
    m_slices.resize(first + count);
    return m_slices.data() + first;
}

void TextArray::AdoptData(const char* data, size_t bytes)
{
    uint64_t packed = 0;
    for (const Slice& s : m_slices)
        packed += uint64_t(s.length) + 1;
    if (packed > uint64_t(bytes) + 1) {
        if (bytes >= kMaxPool)
            throw std::length_error("TextArray: text data over 4 GiB");
        m_pool.resize(bytes + 1);
        std::memcpy(m_pool.data(), data, bytes);
        m_pool[bytes] = 0;
        return;
    }
    m_pool.clear();
    m_pool.resize(packed);
    char* out = m_pool.data();
    const size_t count = m_slices.size();
    uint32_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        constexpr size_t kAhead = 16;  // as the reader: hides the wait for scattered texts
        if (i + kAhead < count)
            __builtin_prefetch(data + m_slices[i + kAhead].offset);
        Slice& s = m_slices[i];
        std::memcpy(out + at, data + s.offset, s.length);
        out[at + s.length] = 0;
        s.offset = at;
        at += s.length + 1;
    }
    m_garbage = 0;
}

void TextArray::SlicesFilled()
{
    uint64_t bytes = 0;
    for (const Slice& s : m_slices) {
        assert(uint64_t(s.offset) + s.length < m_pool.size() && m_pool[s.offset + s.length] == 0);
        bytes += uint64_t(s.length) + 1;
    }
    m_textBytes = bytes;
}

// Appends text and its zero byte to the pool; text may point into the pool itself.
uint32_t TextArray::Append(std::string_view text)
{
    const uint64_t offset = m_pool.size();
    const uint64_t need = offset + text.size() + 1;
    if (need > kMaxPool) {
        const std::string copy(text);
        Compact();
        if (m_pool.size() + copy.size() + 1 > kMaxPool)
            throw std::length_error("TextArray: texts of one table over 4 GiB");
        return Append(copy);
    }
    const std::less<const char*> before;
    const char* base = m_pool.data();
    const bool inside = !m_pool.empty() && !before(text.data(), base) && before(text.data(), base + m_pool.size());
    const size_t from = inside ? size_t(text.data() - base) : 0;
    if (need > m_pool.capacity())
        m_pool.reserve(std::max<uint64_t>(need, std::min<uint64_t>(kMaxPool, 2 * m_pool.capacity())));
    const char* source = inside ? m_pool.data() + from : text.data();
    m_pool.resize(need);
    if (!text.empty())
        std::memcpy(m_pool.data() + offset, source, text.size());
    m_pool[need - 1] = 0;
    return uint32_t(offset);
}

// Copies the bytes that texts still use into a fresh pool, in pool order, once
// each: texts that share or overlap keep sharing, so a compaction never needs more
// room than the pool it replaces.
void TextArray::Compact()
{
    std::vector<uint32_t> order(m_slices.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [this](uint32_t a, uint32_t b) { return m_slices[a].offset < m_slices[b].offset; });

    decltype(m_pool) fresh;
    uint64_t runBegin = 0, runEnd = 0, runBase = 0;
    bool inRun = false;
    auto flush = [&] {
        if (inRun)
            fresh.insert(fresh.end(), m_pool.begin() + runBegin, m_pool.begin() + runEnd);
    };
    for (uint32_t i : order) {
        Slice& s = m_slices[i];
        const uint64_t begin = s.offset, end = begin + s.length + 1;
        if (!inRun || begin >= runEnd) {
            flush();
            inRun = true;
            runBegin = begin;
            runEnd = end;
            runBase = fresh.size();
        } else {
            runEnd = std::max(runEnd, end);
        }
        s.offset = uint32_t(runBase + (begin - runBegin));
    }
    flush();
    m_pool = std::move(fresh);
    m_garbage = 0;
}
