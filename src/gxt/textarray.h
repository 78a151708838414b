#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The texts of one table: byte strings without zero bytes. The five operations are
// all that the table set's users need; storage is one pool per table, so reading
// hundreds of thousands of texts costs a handful of allocations.
class TextArray {
public:
    void RemoveAll();
    void Reserve(size_t count, size_t bytes);
    void Add(std::string_view text);           // appends a copy
    std::string_view GetAt(size_t i) const;    // valid until the array changes
    void SetAt(size_t i, std::string_view text);
    size_t GetSize() const { return m_spans.size(); }

private:
    struct Span {
        uint64_t offset;
        uint32_t length;
    };
    std::vector<char> m_pool;
    std::vector<Span> m_spans;
};
