// SPDX-License-Identifier: MIT
// The reader's own parts, shared by GXT::Read and GXT::Resave: the bounded cursor and
// the walk over the records, which checks every size and offset before it is trusted.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "gxt/gxt.h"

// Reads fields and blocks from the current position up to a limit (the end of the
// file, or where the next record begins), checking every size before anything is
// read or allocated, and records why when something does not fit.
class GxtCursor {
public:
    // With viewed, a large file is read from a view of it (ByteFile::ReadFromView):
    // its pages are the system's cache's, where reading it into fresh memory would
    // cost as much again, for a reader that only passes the bytes on (the resave).
    // Whoever asks for that asks the file for LostPages at the end.
    GxtCursor(ByteFile& file, ReadFailure& why, bool viewed = false)
        : m_file(file), m_why(why), m_length(file.GetLength()), m_pos(file.GetPosition()), m_limit(m_length)
    {
        if (viewed && m_length >= kViewFrom)
            (void)m_file.ReadFromView();
    }

    uint64_t Position() const { return m_pos; }
    uint64_t Length() const { return m_length; }

    void SeekRecord(uint64_t offset, uint64_t limit)
    {
        m_file.Seek(offset);
        m_pos = offset;
        m_limit = std::min(limit, m_length);
    }

    // True when n more bytes lie before the limit.
    bool Room(uint64_t n)
    {
        if (m_pos <= m_limit && n <= m_limit - m_pos)
            return true;
        const bool inFile = m_pos <= m_length && n <= m_length - m_pos;
        return Fail(inFile ? ReadError::RecordsOverlap : ReadError::Truncated, m_pos);
    }

    bool Bytes(void* buffer, size_t n)
    {
        if (!Room(n))
            return false;
        // A short read means the file changed under us; it ends early all the same.
        if (n && m_file.Read(buffer, n) != n)
            return Fail(ReadError::Truncated, m_pos);
        m_pos += n;
        return true;
    }

    bool Word(uint32_t& word) { return Bytes(&word, sizeof word); }

    bool Tag(uint32_t& tag, uint32_t expected, ReadError bad)
    {
        const uint64_t at = m_pos;
        if (!Word(tag))
            return false;
        return tag == expected || Fail(bad, at);
    }

    bool Fail(ReadError error, uint64_t offset)
    {
        m_why.error = error;
        m_why.offset = offset;
        return false;
    }

    // The next n bytes where the file has them in memory already (ByteFile::ReadInPlace),
    // else read into a buffer (0 or 1) reused from block to block; either way
    // platform::kViewRoom bytes of any value may be read behind them. Bytes of a view
    // may change under the reader: whatever it finds in them must stay in bounds.
    const char* Data(size_t n, int buffer = 0)
    {
        if (!Room(n))
            return nullptr;
        // A small block is copied into the buffer, whose pages stay in the cache for the
        // scattered reads of its texts; a large one is read where it lies.
        const char* data = n >= kInPlaceFrom ? m_file.ReadInPlace(n) : nullptr;
        if (!data) {
            auto& scratch = m_scratch[buffer];
            if (scratch.size() < n + platform::kViewRoom) {
                scratch.clear();
                scratch.resize(n + platform::kViewRoom);
            }
            // A short read means the file changed under us; it ends early all the same.
            if (n && m_file.Read(scratch.data(), n) != n) {
                Fail(ReadError::Truncated, m_pos);
                return nullptr;
            }
            data = scratch.data();
        }
        m_pos += n;
        return data;
    }

private:
    static constexpr uint64_t kViewFrom = 4 << 20;
    static constexpr size_t kInPlaceFrom = 1 << 20;

    ByteFile& m_file;
    ReadFailure& m_why;
    const uint64_t m_length;
    uint64_t m_pos;
    uint64_t m_limit;
    std::vector<char, FileBufferAllocator<char>> m_scratch[2];  // for Data, one per buffer
};

namespace gxtread {

// What a read that another program's change spoiled ends with.
[[noreturn]] inline void ThrowChangedWhileRead()
{
    throw FileError(FileError::Op::Read, "", 0, "cannot read: the file changed while it was read");
}

// The key of entry i of a key block in the file's layout, wherever it lies.
inline uint32_t KeyAt(const char* entries, size_t i)
{
    uint32_t key;
    std::memcpy(&key, entries + i * kTkeyEntrySize + sizeof(uint32_t), sizeof key);
    return key;
}

inline uint32_t OffsetAt(const char* entries, size_t i)
{
    uint32_t offset;
    std::memcpy(&offset, entries + i * kTkeyEntrySize, sizeof offset);
    return offset;
}

// Equal neighbours do not stop a binary search from finding the key. Without an
// early way out the loop vectorizes: a real file's keys all ascend.
inline bool KeysAscend(const char* entries, size_t count)
{
    unsigned descents = 0;
    for (size_t i = 1; i < count; ++i)
        descents |= unsigned(KeyAt(entries, i) < KeyAt(entries, i - 1));
    return descents == 0;
}

// The high half of the leading word is the number of bits per character.
constexpr uint32_t kWideMagicHalf = 16;

// The zero bytes, at most kPaddingSize, that pad a block at the cursor, read while
// they are at hand; limit is where the next record begins.
inline uint64_t PaddingAt(GxtCursor& in, uint64_t limit)
{
    uint8_t pad[kPaddingSize];
    const uint64_t pos = in.Position();
    const size_t room = size_t(std::min<uint64_t>(kPaddingSize, std::min(limit, in.Length()) - std::min(pos, limit)));
    if (room == 0 || !in.Bytes(pad, room))
        return 0;
    return uint64_t(std::find_if(pad, pad + room, [](uint8_t b) { return b != 0; }) - pad);
}

// A stretch of the file that the header, the directory or a record takes.
struct Span {
    uint64_t begin, end;
};

// Bytes of [from, to) that no span covers.
inline uint64_t UncoveredBytes(std::vector<Span>& spans, uint64_t from, uint64_t to)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
    uint64_t uncovered = 0, covered = from;
    for (const Span& s : spans) {
        if (s.begin > covered)
            uncovered += s.begin - covered;
        covered = std::max(covered, s.end);
    }
    return uncovered + (to > covered ? to - covered : 0);
}

}  // namespace gxtread

// A record's key entries as read, in the file's layout (kTkeyEntrySize bytes each,
// not necessarily aligned); entries is nullptr when the record did not read.
struct RecordKeys {
    const char* entries = nullptr;
    size_t count = 0;
};

// The walk over a whole file from the cursor's position: the leading word, the
// directory, then each record at its offset, read by readTable(t) from the cursor
// (which returns its key entries), and what the read notices. Returns 0 with
// m_failure set when something does not fit.
template <class ReadTable>
int GXT::ReadRecords(GxtCursor& in, const WarningSink& warn, ReadTable&& readTable)
{
    using namespace gxtread;
    const uint64_t start = in.Position();
    if (!in.Word(dwMagic))
        return 0;
    // The earlier games' files start with their directory or their only key block.
    if (dwMagic == kTagTABL)
        return in.Fail(ReadError::ViceCityLayout, start);
    if (dwMagic == kTagTKEY)
        return in.Fail(ReadError::ThreeLayout, start);
    if (dwMagic >> 16 == kWideMagicHalf)
        return in.Fail(ReadError::WideCharacters, start);
    if (dwMagic != kMagicSanAndreas && warn) {
        char text[32];
        std::snprintf(text, sizeof text, "GXT::dwMagic = %lx", static_cast<unsigned long>(dwMagic));
        warn(text);
    }
    if (!tabl.Read(in))
        return 0;

    const size_t n = TableCount();
    const uint64_t directoryEnd = in.Position();
    std::vector<Span> spans;
    spans.reserve(n + 1);
    spans.push_back({start, directoryEnd + PaddingAt(in, in.Length())});

    // Records may lie anywhere and in any order, but each must end before the next
    // one begins: a record read twice, or one inside another, would let a small file
    // claim memory without bound. The one exception is the game's own reading of a
    // directory size that is not a whole number of entries: it reads the whole ones
    // and seeks to each record, so the extra bytes may be the start of a record.
    const uint64_t entriesEnd = directoryEnd - tabl.extra.size();
    std::vector<uint64_t> starts;
    starts.reserve(n + 1);
    starts.push_back(start);
    for (const GXT_TABL_ENTRY& e : tabl.pEntry)
        starts.push_back(e.dwOffset);
    std::sort(starts.begin(), starts.end());

    for (size_t t = 0; t < n; ++t) {
        const uint64_t offset = tabl.pEntry[t].dwOffset;
        m_failure.table = int64_t(t);
        if (offset >= in.Length())
            return in.Fail(ReadError::OffsetPastEnd, offset);
        const auto same = std::equal_range(starts.begin(), starts.end(), offset);
        if (same.second - same.first > 1 || (offset >= start && offset < entriesEnd))
            return in.Fail(ReadError::RecordsOverlap, offset);
        if (offset >= entriesEnd && offset < directoryEnd)
            m_notes.directoryRunsIntoRecord = true;
        const uint64_t limit = same.second == starts.end() ? in.Length() : *same.second;

        in.SeekRecord(offset, limit);
        const RecordKeys keys = readTable(t);
        if (!keys.entries)
            return 0;
        if (!KeysAscend(keys.entries, keys.count))
            m_notes.unorderedTables.push_back(t);
        const uint64_t end = in.Position();
        spans.push_back({offset, end + PaddingAt(in, limit)});
    }
    m_failure = {};
    m_notes.uncoveredBytes = UncoveredBytes(spans, start, in.Length());
    return 1;
}
