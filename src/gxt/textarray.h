// SPDX-License-Identifier: MIT

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "gxt/filebuffer.h"

// The texts of one table: byte strings without zero bytes. The five operations are
// all that the table set's users need; storage is one pool per table, so reading
// hundreds of thousands of texts costs a handful of allocations.
//
// Every text in the pool is followed by a zero byte. The reader keeps a table's
// text data itself as the pool, each text a slice of it in whatever order the file
// stores them (texts that share bytes share them here too). Replacing a text
// appends its new bytes and leaves the others alone.
class TextArray {
public:
    void RemoveAll();
    void Reserve(size_t count, size_t bytes);  // room for count texts of bytes bytes in all, and for edits
    void Add(std::string_view text);           // appends a copy, up to its first zero byte
    std::string_view GetAt(size_t i) const
    {  // valid until the array changes
        if (i >= m_slices.size())
            OutOfRange();
        return {m_pool.data() + m_slices[i].offset, m_slices[i].length};
    }
    void SetAt(size_t i, std::string_view text);  // stores a copy, up to its first zero byte
    size_t GetSize() const { return m_slices.size(); }

    // For the reader: empties the array, reserves count texts and returns room for
    // the table's whole text data (bytes long), to be filled by the caller.
    char* AssignData(size_t bytes, size_t count);
    // For the reader: appends the text at offset of that data, length bytes long;
    // the byte behind it must be a zero or the end of the data.
    void AddSlice(uint32_t offset, uint32_t length);

    // A text's place in the pool.
    struct Slice {
        uint32_t offset;
        uint32_t length;
    };
    // For the reader, after AssignData: appends count texts and returns their slices,
    // to be filled by the caller at once, each as AddSlice would take it, and then
    // told so by SlicesFilled (which checks them in debug builds). Saves the reader a
    // look at every text's end, which for texts stored out of order is a wait for
    // memory.
    Slice* AddSlices(size_t count);
    void SlicesFilled();
    // For the reader, after AddSlices whose slices point into data (bytes long) rather
    // than into the pool: makes the pool hold the texts
    // in entry order, each followed by one zero, and points the slices there, so that
    // the writer sends the table out in one piece. Texts that share bytes would take
    // more room so; then the pool becomes a copy of the data as it is.
    void AdoptData(const char* data, size_t bytes);
    // For the reader: ends the pool after its first bytes, which the slices fill.
    void Truncate(size_t bytes) { m_pool.resize(std::min(bytes, m_pool.size())); }

    // Lengths, in entry order, without GetAt's check: i < GetSize().
    uint32_t LengthAt(size_t i) const { return m_slices[i].length; }
    // The bytes the texts take written out, each followed by its zero.
    uint64_t TextBytes() const { return m_textBytes; }

    // For the writer: hands sink(data, size) the texts in order, each followed by its
    // zero byte, as few runs as possible: texts that lie back to back in the pool go
    // out together (a table as read is one run, whatever order the file stored its
    // texts in; edited texts come one by one).
    template <class Sink>
    void ForEachRun(Sink&& sink) const;

    // Bytes held for the texts, for memory accounting.
    size_t PoolSize() const { return m_pool.size(); }

private:
    [[noreturn]] static void OutOfRange();
    uint32_t Append(std::string_view text);
    void Compact();

    std::vector<char, FileBufferAllocator<char, true>> m_pool;
    std::vector<Slice, FileBufferAllocator<Slice, true>> m_slices;
    size_t m_garbage = 0;  // bytes given up by SetAt since the last compaction (an upper bound)
    uint64_t m_textBytes = 0;
};

template <class Sink>
void TextArray::ForEachRun(Sink&& sink) const
{
    const size_t count = m_slices.size();
    size_t i = 0;
    while (i < count) {
        const uint64_t begin = m_slices[i].offset;
        uint64_t end = begin + m_slices[i].length + 1;
        for (++i; i < count && m_slices[i].offset == end; ++i)
            end += uint64_t(m_slices[i].length) + 1;
        sink(m_pool.data() + begin, size_t(end - begin));
    }
}
