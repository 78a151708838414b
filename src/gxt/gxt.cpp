#include "gxt/gxt.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The table set holds the file's words as they lie in memory after one read per block.
static_assert(std::endian::native == std::endian::little, "the GXT layout is little-endian");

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

// The writer's way to the byte file: the DiskFile buffers small writes itself, and
// each table's texts come in one run or a few.
class BlockWriter {
public:
    explicit BlockWriter(ByteFile& file) : m_file(file) {}

    void Put(const void* data, size_t size)
    {
        if (size)
            m_file.Write(data, size);
    }
    void Words(uint32_t first, uint32_t second)
    {
        const uint32_t words[2] = {first, second};
        m_file.Write(words, sizeof words);
    }

private:
    ByteFile& m_file;
};

namespace {

constexpr char kMainName[8] = {'M', 'A', 'I', 'N', 0, 0, 0, 0};

[[noreturn]] void ThrowTooLarge(const char* what)
{
    throw FileError(FileError::Op::Write, "", EFBIG, what);
}

// Finds zero bytes in data[0, size], where data[size] is a zero, 64 bytes at a time:
// one mask per block, kept for the next call, so texts that follow one another cost
// a few instructions each instead of a search of their own.
class ZeroFinder {
public:
    ZeroFinder(const char* data, size_t size) : m_data(data), m_size(size) {}

    // The first zero at or after pos (pos <= size).
    size_t Next(size_t pos)
    {
        for (;;) {
            const size_t block = pos & ~size_t(63);
            if (block != m_block)
                Load(block);
            if (const uint64_t rest = m_mask >> (pos & 63))
                return pos + size_t(std::countr_zero(rest));
            pos = block + 64;
        }
    }

private:
    void Load(size_t block)
    {
        m_block = block;
        m_mask = 0;
        const char* p = m_data + block;
        if (block + 64 <= m_size + 1) {
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            for (int k = 0; k < 4; ++k) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
                m_mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))) << (16 * k);
            }
            return;
#endif
        }
        const size_t n = std::min<size_t>(64, m_size + 1 - block);
        for (size_t k = 0; k < n; ++k)
            m_mask |= uint64_t(p[k] == 0) << k;
    }

    const char* m_data;
    size_t m_size;
    size_t m_block = SIZE_MAX;
    uint64_t m_mask = 0;
};

// Finds where each text ends: at the first zero byte from its offset, or at the end
// of the data (data[size] must be a zero), and fills slices in entry order. Entries
// that point again into the text just measured reuse its end. Entries that keep
// pointing back into long texts would make that quadratic, so past a budget of
// scanned bytes the lengths come from one sweep in offset order instead, and onText
// hears no more. onText(i) hears of each slice as it is filled. Returns the index of
// the first offset outside the data, or count when all are in.
template <class OnText>
size_t MeasureTexts(const char* data, size_t size, const GXT_TKEY_ENTRY* entries, size_t count,
                    TextArray::Slice* slices, OnText&& onText)
{
    ZeroFinder zeros(data, size);
    const uint64_t budget = 2 * uint64_t(size) + 4096;
    uint64_t scanned = 0;
    size_t knownStart = 1, knownZero = 0;  // no zero in [knownStart, knownZero); none known yet
    size_t i = 0;
    for (; i < count && scanned <= budget; ++i) {
        const size_t offset = entries[i].dwOffset;
        if (offset >= size)
            return i;
        // Texts stored out of entry order are scattered over the data: fetching the
        // two cache lines of a text some way ahead hides the wait for memory.
        constexpr size_t kAhead = 48;
        if (i + kAhead < count && entries[i + kAhead].dwOffset < size) {
            __builtin_prefetch(data + entries[i + kAhead].dwOffset);
            __builtin_prefetch(data + entries[i + kAhead].dwOffset + 64);  // never faults, even past the end
        }
        if (offset < knownStart || offset > knownZero) {
            knownStart = offset;
            knownZero = zeros.Next(offset);
            scanned += knownZero - offset + 1;
        }
        slices[i] = {uint32_t(offset), uint32_t(knownZero - offset)};
        onText(i);
    }
    if (i == count)
        return count;

    // The sweep: each byte is scanned at most once.
    for (size_t j = i; j < count; ++j)
        if (entries[j].dwOffset >= size)
            return j;
    std::vector<uint32_t> order(count);
    for (size_t j = 0; j < count; ++j)
        order[j] = uint32_t(j);
    std::sort(order.begin(), order.end(),
              [entries](uint32_t a, uint32_t b) { return entries[a].dwOffset < entries[b].dwOffset; });
    size_t zeroAt = 0;
    bool known = false;
    for (uint32_t j : order) {
        const size_t offset = entries[j].dwOffset;
        if (!known || offset > zeroAt) {
            zeroAt = zeros.Next(offset);
            known = true;
        }
        slices[j] = {uint32_t(offset), uint32_t(zeroAt - offset)};
    }
    return count;
}

bool OffsetsAscend(const std::vector<GXT_TKEY_ENTRY>& entries)
{
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].dwOffset <= entries[i - 1].dwOffset)
            return false;
    return true;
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
    }
    return "unknown error";
}

bool IsMainName(const char (&name)[8])
{
    return std::memcmp(name, kMainName, 5) == 0;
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
    pEntry = std::vector<GXT_TABL_ENTRY>(dwSize / sizeof(GXT_TABL_ENTRY));
    extra = std::vector<uint8_t>(dwSize % sizeof(GXT_TABL_ENTRY));
    return in.Bytes(pEntry.data(), pEntry.size() * sizeof(GXT_TABL_ENTRY)) && in.Bytes(extra.data(), extra.size());
}

void GXT_TABL::Write(ByteFile& file) const
{
    BlockWriter out(file);
    Write(out);
}

void GXT_TABL::Write(BlockWriter& out) const
{
    out.Words(dwTag, dwSize);
    out.Put(pEntry.data(), pEntry.size() * sizeof(GXT_TABL_ENTRY));
    out.Put(extra.data(), extra.size());
}

// GXT_TKEY

int GXT_TKEY::Read(ByteFile& file, const char (&tableName)[8], ReadFailure& why)
{
    GxtCursor in(file, why);
    return Read(in, tableName);
}

int GXT_TKEY::Read(GxtCursor& in, const char (&tableName)[8])
{
    if (IsMainName(tableName))
        std::memcpy(szName, kMainName, sizeof szName);
    else if (!in.Bytes(szName, sizeof szName))
        return 0;
    if (!in.Tag(dwTag, kTagTKEY, ReadError::BadTkeyTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    pEntry = std::vector<GXT_TKEY_ENTRY>(dwSize / sizeof(GXT_TKEY_ENTRY));
    extra = std::vector<uint8_t>(dwSize % sizeof(GXT_TKEY_ENTRY));
    return in.Bytes(pEntry.data(), pEntry.size() * sizeof(GXT_TKEY_ENTRY)) && in.Bytes(extra.data(), extra.size());
}

void GXT_TKEY::Write(ByteFile& file, bool withName) const
{
    BlockWriter out(file);
    Write(out, withName);
}

void GXT_TKEY::Write(BlockWriter& out, bool withName) const
{
    if (withName)
        out.Put(szName, sizeof szName);
    out.Words(dwTag, dwSize);
    out.Put(pEntry.data(), pEntry.size() * sizeof(GXT_TKEY_ENTRY));
    out.Put(extra.data(), extra.size());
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
    if (!in.Tag(dwTag, kTagTDAT, ReadError::BadTdatTag) || !in.Word(dwSize) || !in.Room(dwSize))
        return 0;
    const std::vector<GXT_TKEY_ENTRY>& entries = tkey.pEntry;
    const size_t count = entries.size();
    auto outside = [&](size_t bad) {
        // The key block lies right in front of this block.
        return in.Fail(ReadError::TextOffsetOutside, at - tkey.extra.size() - sizeof(GXT_TKEY_ENTRY) * (count - bad));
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

void GXT_TDAT::Write(ByteFile& file) const
{
    BlockWriter out(file);
    Write(out);
}

void GXT_TDAT::Write(BlockWriter& out) const
{
    out.Words(dwTag, dwSize);
    aText.ForEachRun([&out](const char* data, size_t size) { out.Put(data, size); });
}

// GXT

int GXT::Read(ByteFile& file, const WarningSink& warn)
{
    m_failure = {};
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
}

int GXT::ReadAll(ByteFile& file, const WarningSink& warn)
{
    GxtCursor in(file, m_failure);
    const uint64_t start = in.Position();
    if (!in.Word(dwMagic))
        return 0;
    if (dwMagic != kMagicSanAndreas && warn) {
        char text[32];
        std::snprintf(text, sizeof text, "GXT::dwMagic = %lx", static_cast<unsigned long>(dwMagic));
        warn(text);
    }
    if (!tabl.Read(in))
        return 0;

    const size_t n = TableCount();
    pTkey = std::vector<GXT_TKEY>(n);
    pTdat = std::vector<GXT_TDAT>(n);
    if (n == 0)
        return 1;

    // Records may lie anywhere and in any order, but each must end before the next
    // one begins: a record read twice, or one inside another, would let a small file
    // claim memory without bound.
    const uint64_t directoryEnd = in.Position();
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
        if (same.second - same.first > 1 || (offset >= start && offset < directoryEnd))
            return in.Fail(ReadError::RecordsOverlap, offset);
        const uint64_t limit = same.second == starts.end() ? in.Length() : *same.second;

        in.SeekRecord(offset, limit);
        if (!pTkey[t].Read(in, tabl.pEntry[t].szName) || !pTdat[t].Read(in, pTkey[t]))
            return 0;
    }
    m_failure.table = -1;
    return 1;
}

void GXT::CheckConsistent() const
{
    const size_t n = TableCount();
    bool ok = tabl.pEntry.size() == n && tabl.extra.size() == tabl.dwSize % sizeof(GXT_TABL_ENTRY) &&
              pTkey.size() == n && pTdat.size() == n;
    for (size_t t = 0; ok && t < n; ++t) {
        const GXT_TKEY& k = pTkey[t];
        ok = k.pEntry.size() == k.dwSize / sizeof(GXT_TKEY_ENTRY) &&
             k.extra.size() == k.dwSize % sizeof(GXT_TKEY_ENTRY) && pTdat[t].aText.GetSize() == k.pEntry.size();
    }
    if (!ok)
        throw std::logic_error("GXT::Write: the sizes of the table set disagree with what it holds");
}

// Key entry offsets of table t; returns the size of its text data.
uint64_t GXT::LayOutTexts(size_t t)
{
    std::vector<GXT_TKEY_ENTRY>& entries = pTkey[t].pEntry;
    const TextArray& texts = pTdat[t].aText;
    const size_t count = std::min(entries.size(), texts.GetSize());
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        entries[i].dwOffset = uint32_t(sum);
        sum += uint64_t(texts.LengthAt(i)) + 1;
    }
    return sum;
}

void GXT::UpdateTextOffsets()
{
    for (size_t t = 0; t < pTkey.size() && t < pTdat.size(); ++t) {
        const uint64_t sum = LayOutTexts(t);
        if (sum > UINT32_MAX)
            ThrowTooLarge("the texts of one table exceed 4 GiB");
        pTdat[t].dwSize = uint32_t(sum);
    }
}

void GXT::Write(ByteFile& file)
{
    CheckConsistent();

    // The text block sizes are known without laying the texts out, so each table's
    // key entries are laid out just before they are written, while they are in the
    // cache. Each directory offset is where its record really goes, so that whatever
    // the table set read, the file written reads back; the reader decides by the same
    // rule whether a record carries its name.
    const size_t n = TableCount();
    for (size_t t = 0; t < n; ++t)
        if (pTdat[t].aText.TextBytes() > UINT32_MAX)
            ThrowTooLarge("the texts of one table exceed 4 GiB");
    std::vector<uint32_t> offsets(n);
    uint64_t pos = 12 + uint64_t(tabl.dwSize);
    for (size_t t = 0; t < n; ++t) {
        if (pos > UINT32_MAX)
            break;
        offsets[t] = uint32_t(pos);
        pos +=
            (IsMainName(tabl.pEntry[t].szName) ? 0 : 8) + 16 + uint64_t(pTkey[t].dwSize) + pTdat[t].aText.TextBytes();
    }
    if (pos > UINT32_MAX)
        ThrowTooLarge("the file would exceed 4 GiB");
    for (size_t t = 0; t < n; ++t) {
        tabl.pEntry[t].dwOffset = offsets[t];
        pTdat[t].dwSize = uint32_t(pTdat[t].aText.TextBytes());
    }

    size_t laidOut = 0;
    try {
        BlockWriter out(file);
        out.Put(&dwMagic, sizeof dwMagic);
        tabl.Write(out);
        for (size_t t = 0; t < n; ++t) {
            LayOutTexts(t);
            laidOut = t + 1;
            pTkey[t].Write(out, !IsMainName(tabl.pEntry[t].szName));
            pTdat[t].Write(out);
        }
    } catch (...) {
        // A failed write still leaves every offset recomputed.
        for (size_t t = laidOut; t < n; ++t)
            LayOutTexts(t);
        throw;
    }
}

std::string GXT::TableName(size_t t) const
{
    const char* name = tabl.pEntry[t].szName;
    return std::string(name, strnlen(name, sizeof tabl.pEntry[t].szName));
}
