#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The texts of one table: byte strings without zero bytes. The five operations are
// all that the table set's users need; storage is one pool per table, so reading
// hundreds of thousands of texts costs a handful of allocations.
//
// Every text in the pool is followed by a zero byte. The reader either copies a
// table's texts in entry order into the pool, or keeps the table's text data as
// the pool with each text a slice of it (texts already in entry order, or texts
// that share bytes, which then share them here too). Replacing a text appends its
// new bytes and leaves the others alone.
class TextArray {
public:
    void RemoveAll();
    void Reserve(size_t count, size_t bytes);       // room for count texts of bytes bytes in all
    void Add(std::string_view text);                // appends a copy, up to its first zero byte
    std::string_view GetAt(size_t i) const;         // valid until the array changes
    void SetAt(size_t i, std::string_view text);    // stores a copy, up to its first zero byte
    size_t GetSize() const { return m_spans.size(); }

    // For the reader: empties the array, reserves count texts and returns room for
    // the table's whole text data (bytes long), to be filled by the caller.
    char* AssignData(size_t bytes, size_t count);
    // For the reader: appends the text at offset of that data, length bytes long;
    // the byte behind it must be a zero or the end of the data.
    void AddSlice(uint32_t offset, uint32_t length);
    // For the reader: appends a copy of length bytes at text, which the caller has
    // measured and which lie outside the pool; Add without the search for a zero.
    void AddCopy(const char* text, uint32_t length);

    // For the writer: hands sink(data, size) the texts in order, each followed by its
    // zero byte, as few runs as possible: texts that lie back to back in the pool go
    // out together (a table as read from a written file is one run).
    template <class Sink>
    void ForEachRun(Sink&& sink) const;

    // Bytes held for the texts, for memory accounting.
    size_t PoolSize() const { return m_pool.size(); }

private:
    // The pool grows by default-initialised chars: the reader fills it at once, so
    // zeroing it first would only cost a pass over the data.
    template <class T>
    struct UninitAllocator : std::allocator<T> {
        UninitAllocator() = default;
        template <class U>
        UninitAllocator(const UninitAllocator<U>&) noexcept {}
        template <class U>
        void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
        template <class U, class... Args>
        void construct(U* p, Args&&... args) { ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...); }
        template <class U>
        bool operator==(const UninitAllocator<U>&) const noexcept { return true; }
    };

    struct Span {
        uint32_t offset;
        uint32_t length;
    };

    uint32_t Append(std::string_view text);
    void Compact();

    std::vector<char, UninitAllocator<char>> m_pool;
    std::vector<Span> m_spans;
    size_t m_garbage = 0;  // bytes given up by SetAt since the last compaction (an upper bound)
};

template <class Sink>
void TextArray::ForEachRun(Sink&& sink) const {
    const size_t count = m_spans.size();
    size_t i = 0;
    while (i < count) {
        const uint64_t begin = m_spans[i].offset;
        uint64_t end = begin + m_spans[i].length + 1;
        for (++i; i < count && m_spans[i].offset == end; ++i)
            end += uint64_t(m_spans[i].length) + 1;
        sink(m_pool.data() + begin, size_t(end - begin));
    }
}
