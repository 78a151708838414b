// SPDX-License-Identifier: MIT
// The reader: every size and offset checked against the file before it is trusted.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "gxt/gxt.h"
#include "gxt/textends.h"

// Reads fields and blocks from the current position up to a limit (the end of the
// file, or where the next record begins), checking every size before anything is
// read or allocated, and records why when something does not fit.
class GxtCursor {
public:
    GxtCursor(ByteFile& file, ReadFailure& why)
        : m_file(file), m_why(why), m_length(file.GetLength()), m_pos(file.GetPosition()), m_limit(m_length)
    {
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

    // A buffer of at least size bytes, reused from block to block.
    char* Scratch(size_t size)
    {
        if (m_scratch.size() < size) {
            m_scratch.clear();
            m_scratch.resize(size);
        }
        return m_scratch.data();
    }

private:
    ByteFile& m_file;
    ReadFailure& m_why;
    const uint64_t m_length;
    uint64_t m_pos;
    uint64_t m_limit;
    std::vector<char, FileBufferAllocator<char>> m_scratch;
};

namespace {

// Below this size a file's pools take few pages, and a block of huge pages would be
// mostly empty.
constexpr uint64_t kArenaFrom = 4 << 20;

bool OffsetsAscend(const KeyEntries& entries)
{
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].dwOffset <= entries[i - 1].dwOffset)
            return false;
    return true;
}

// Equal neighbours do not stop a binary search from finding the key. Without an
// early way out the loop vectorizes: a real file's keys all ascend.
bool KeysAscend(const KeyEntries& entries)
{
    const GXT_TKEY_ENTRY* e = entries.data();
    unsigned descents = 0;
    for (size_t i = 1; i < entries.size(); ++i)
        descents |= unsigned(e[i].dwKey < e[i - 1].dwKey);
    return descents == 0;
}

// The high half of the leading word is the number of bits per character.
constexpr uint32_t kWideMagicHalf = 16;

// The zero bytes, at most kPaddingSize, that pad a block at the cursor, read while
// they are at hand; limit is where the next record begins.
uint64_t PaddingAt(GxtCursor& in, uint64_t limit)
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
uint64_t UncoveredBytes(std::vector<Span>& spans, uint64_t from, uint64_t to)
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

}  // namespace

const char* DescribeReadError(ReadError error)
{
    switch (error) {
    case ReadError::None:
        return "no error";
    case ReadError::Truncated:
        return "the file ends inside a block";
    case ReadError::BadTablTag:
        return "the table directory does not start with TABL";
    case ReadError::BadTkeyTag:
        return "a key block does not start with TKEY";
    case ReadError::BadTdatTag:
        return "a text block does not start with TDAT";
    case ReadError::OffsetPastEnd:
        return "a table's offset points past the end of the file";
    case ReadError::TextOffsetOutside:
        return "a text offset lies outside its table's text data";
    case ReadError::RecordsOverlap:
        return "a table's record overlaps the directory or another record";
    case ReadError::ViceCityLayout:
        return "a Vice City GXT file; only San Andreas files can be opened";
    case ReadError::ThreeLayout:
        return "a III GXT file; only San Andreas files can be opened";
    case ReadError::WideCharacters:
        return "a GXT file of 16-bit characters, which is not supported";
    }
    return "unknown error";
}

// GXT_TABL

int GXT_TABL::Read(ByteFile& file, ReadFailure& why)
{
    GxtCursor in(file, why);
    return Read(in);
}

int GXT_TABL::Read(GxtCursor& in)
{
    if (!in.Tag(dwTag, kTagTABL, ReadError::BadTablTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    pEntry = std::vector<GXT_TABL_ENTRY>(dwSize / kTablEntrySize);
    extra = std::vector<uint8_t>(dwSize % kTablEntrySize);
    return in.Bytes(pEntry.data(), pEntry.size() * kTablEntrySize) && in.Bytes(extra.data(), extra.size());
}

// GXT_TKEY

int GXT_TKEY::Read(ByteFile& file, const char (&tableName)[kNameSize], ReadFailure& why)
{
    GxtCursor in(file, why);
    return Read(in, tableName);
}

int GXT_TKEY::Read(GxtCursor& in, const char (&tableName)[kNameSize])
{
    if (IsMainName(tableName))
        std::memcpy(szName, kMainName, sizeof szName);
    else if (!in.Bytes(szName, sizeof szName))
        return 0;
    if (!in.Tag(dwTag, kTagTKEY, ReadError::BadTkeyTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    pEntry = KeyEntries(dwSize / kTkeyEntrySize);
    extra = std::vector<uint8_t>(dwSize % kTkeyEntrySize);
    return in.Bytes(pEntry.data(), pEntry.size() * kTkeyEntrySize) && in.Bytes(extra.data(), extra.size());
}

// GXT_TDAT

int GXT_TDAT::Read(ByteFile& file, const GXT_TKEY& tkey, ReadFailure& why)
{
    GxtCursor in(file, why);
    return Read(in, tkey);
}

int GXT_TDAT::Read(GxtCursor& in, const GXT_TKEY& tkey)
{
    const uint64_t at = in.Position();
    nUnterminated = 0;
    if (!in.Tag(dwTag, kTagTDAT, ReadError::BadTdatTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    const KeyEntries& entries = tkey.pEntry;
    const size_t count = entries.size();
    auto outside = [&](size_t bad) {
        // The key block lies right in front of this block.
        return in.Fail(ReadError::TextOffsetOutside, at - tkey.extra.size() - kTkeyEntrySize * (count - bad));
    };

    // Texts stored in entry order (as this program writes them): the text data is
    // read straight into the pool and every text is a slice of it.
    if (OffsetsAscend(entries)) {
        char* data = aText.AssignData(dwSize, count);
        if (!in.Bytes(data, dwSize))
            return 0;
        const size_t bad = MeasureTexts(data, dwSize, entries.data(), count, aText.AddSlices(count), [](size_t) {});
        if (bad < count) {
            aText.RemoveAll();
            return outside(bad);
        }
        nUnterminated = CountUnterminated(data, dwSize, entries.data(), count);
        aText.SlicesFilled();
        return 1;
    }

    // Any other order: the data goes to a buffer reused from table to table, and each
    // text is copied out in entry order as soon as it is measured, while its bytes are
    // in the cache, so that the writer later sends the table out in one piece. Texts
    // that share bytes would take more room copied than the data does; then the pool
    // becomes a copy of the data after all.
    char* data = in.Scratch(size_t(dwSize) + 1);
    if (!in.Bytes(data, dwSize))
        return 0;
    data[dwSize] = 0;  // closes a last text that the data leaves open
    char* pool = aText.AssignData(dwSize, count);
    TextArray::Slice* slices = aText.AddSlices(count);
    const size_t room = size_t(dwSize) + 1;
    size_t packed = 0, copied = 0;
    const size_t bad = MeasureTexts(data, dwSize, entries.data(), count, slices, [&](size_t i) {
        TextArray::Slice& s = slices[i];
        if (copied != i || s.length >= room - packed)
            return;
        std::memcpy(pool + packed, data + s.offset, s.length);
        pool[packed + s.length] = 0;
        s.offset = uint32_t(packed);
        packed += size_t(s.length) + 1;
        ++copied;
    });
    if (bad < count) {
        aText.RemoveAll();
        return outside(bad);
    }
    nUnterminated = CountUnterminated(data, dwSize, entries.data(), count);
    if (copied == count) {
        aText.Truncate(packed);
    } else {
        for (size_t i = 0; i < copied; ++i)
            slices[i].offset = entries[i].dwOffset;  // the sweep may have left them alone
        aText.AdoptData(data, dwSize);
    }
    aText.SlicesFilled();
    return 1;
}

// GXT

int GXT::Read(ByteFile& file, const WarningSink& warn)
{
    m_failure = {};
    m_notes = {};
    try {
        if (ReadAll(file, warn))
            return 1;
    } catch (...) {
        Clear();
        throw;
    }
    Clear();
    return 0;
}

// A table set that failed to read holds nothing, so that no size in it promises
// more than it has.
void GXT::Clear()
{
    tabl = GXT_TABL();
    pTkey.clear();
    pTdat.clear();
    m_notes = {};
}

int GXT::ReadAll(ByteFile& file, const WarningSink& warn)
{
    GxtCursor in(file, m_failure);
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

    // A large file's pools come from one block of huge pages (twice the file is room
    // for them all but in files of tiny tables, whose rest the heap takes).
    std::optional<FileBufferArena> arena;
    if (in.Length() >= kArenaFrom)
        arena.emplace(size_t(std::min<uint64_t>(in.Length(), SIZE_MAX / 4)) * 2);

    const size_t n = TableCount();
    pTkey = std::vector<GXT_TKEY>(n);
    pTdat = std::vector<GXT_TDAT>(n);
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
        if (!pTkey[t].Read(in, tabl.pEntry[t].szName) || !pTdat[t].Read(in, pTkey[t]))
            return 0;
        if (!KeysAscend(pTkey[t].pEntry))
            m_notes.unorderedTables.push_back(t);
        const uint64_t end = in.Position();
        spans.push_back({offset, end + PaddingAt(in, limit)});
    }
    m_failure = {};
    m_notes.uncoveredBytes = UncoveredBytes(spans, start, in.Length());
    return 1;
}
