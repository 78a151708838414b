// SPDX-License-Identifier: MIT
// A resave that holds one table at a time: the reader's walk over the records, each
// table's texts gathered in entry order straight into the writer's buffer.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "gxt/gxt.h"
#include "gxt/gxtcursor.h"
#include "gxt/textends.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The writer's buffer. It hands the file pieces of exactly this size, which a DiskFile
// writes straight through instead of copying them into a buffer of its own, and
// which stay in the cache between the gather and the write.
constexpr size_t kPiece = 256 << 10;

// Room that a copy of a whole block may write or read beyond the bytes it needs.
constexpr size_t kBlock = 64;

// The zero bytes of the block at p, one bit each.
inline uint64_t ZeroMask(const char* p)
{
    uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))) << (16 * k);
    }
#else
    for (size_t k = 0; k < kBlock; ++k)
        mask |= uint64_t(p[k] == 0) << k;
#endif
    return mask;
}

class GatherBuffer {
public:
    explicit GatherBuffer(ByteFile& file) : m_file(file), m_data(kPiece + kBlock) {}

    // Where the next byte goes, from where the writing began.
    uint64_t Position() const { return m_written + m_used; }

    void Put(const void* data, size_t size)
    {
        if (size == 0)
            return;  // an empty vector's data may be null
        if (size <= kPiece - m_used) {
            std::memcpy(m_data.data() + m_used, data, size);
            m_used += size;
            return;
        }
        const char* bytes = static_cast<const char*>(data);
        while (size) {
            const size_t n = std::min(size, kPiece - m_used);
            std::memcpy(m_data.data() + m_used, bytes, n);
            m_used += n;
            bytes += n;
            size -= n;
            if (m_used == kPiece)
                Flush();
        }
    }
    void Words(uint32_t first, uint32_t second)
    {
        const uint32_t words[2] = {first, second};
        Put(words, sizeof words);
    }
    // A text of a table's data, which has kBlock bytes of room behind it: most texts
    // are shorter than a block and go over in one copy of fixed size.
    void Text(const char* text, size_t size)
    {
        if (size <= kBlock && m_used + kBlock <= kPiece) {
            std::memcpy(m_data.data() + m_used, text, kBlock);
            m_used += size;
            return;
        }
        Put(text, size);
    }
    // A small table's whole record in one pass over its texts, each measured as it is
    // copied, when it fits in what is left of the piece; false, having kept nothing,
    // when it does not (or an offset lies outside the data, which the caller tells).
    // data is size bytes, then a zero and kBlock bytes of room.
    bool Record(bool withName, const GXT_TKEY& tkey, uint32_t tdatTag, const char* data, uint32_t size)
    {
        const size_t count = tkey.pEntry.size();
        const size_t keysAt = (withName ? kNameSize : 0) + kBlockHeaderSize;
        const size_t textsAt = keysAt + size_t(tkey.dwSize) + kBlockHeaderSize;
        if (textsAt > kPiece - m_used)
            return false;
        char* const begin = m_data.data() + m_used;
        char* const texts = begin + textsAt;
        char* const end = m_data.data() + kPiece;  // a block copied may run kBlock past it
        char* keys = begin + keysAt;
        char* to = texts;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t offset = tkey.pEntry[i].dwOffset;
            if (offset >= size || to >= end)
                return false;
            const char* text = data + offset;
            const uint64_t mask = ZeroMask(text);
            size_t length;
            if (mask) {
                std::memcpy(to, text, kBlock);
                length = size_t(std::countr_zero(mask));
            } else {
                // No zero in the first block: the data's closing zero lies beyond it.
                const char* rest = text + kBlock;
                length =
                    kBlock + size_t(static_cast<const char*>(std::memchr(rest, 0, size + 1 - offset - kBlock)) - rest);
                if (length + 1 > size_t(end - to))
                    return false;
                std::memcpy(to, text, length + 1);
            }
            const uint32_t words[2] = {uint32_t(to - texts), tkey.pEntry[i].dwKey};
            std::memcpy(keys, words, sizeof words);
            keys += sizeof words;
            to += length + 1;
        }
        if (to > end)
            return false;
        const uint64_t sum = uint64_t(to - texts);
        char* head = begin;
        if (withName) {
            std::memcpy(head, tkey.szName, kNameSize);
            head += kNameSize;
        }
        const uint32_t keyHeader[2] = {tkey.dwTag, tkey.dwSize};
        std::memcpy(head, keyHeader, sizeof keyHeader);
        if (!tkey.extra.empty())
            std::memcpy(keys, tkey.extra.data(), tkey.extra.size());
        const uint32_t textHeader[2] = {tdatTag, uint32_t(sum)};
        std::memcpy(keys + tkey.extra.size(), textHeader, sizeof textHeader);
        m_used = size_t(to - m_data.data());
        if (m_used == kPiece)
            Flush();
        return true;
    }

    // The key entries of a table, their texts laid out back to back in entry order.
    void KeyEntries(const GXT_TKEY_ENTRY* entries, const TextArray::Slice* slices, size_t count)
    {
        uint32_t offset = 0;
        for (size_t i = 0; i < count;) {
            const size_t n = std::min(count - i, (kPiece - m_used) / kTkeyEntrySize);
            char* to = m_data.data() + m_used;
            for (size_t j = i; j < i + n; ++j) {
                const uint32_t words[2] = {offset, entries[j].dwKey};
                std::memcpy(to, words, sizeof words);
                to += sizeof words;
                offset += slices[j].length + 1;
            }
            m_used += n * kTkeyEntrySize;
            i += n;
            if (i < count) {
                // An entry that straddles the end of the piece.
                const uint32_t words[2] = {offset, entries[i].dwKey};
                Put(words, sizeof words);
                offset += slices[i].length + 1;
                ++i;
            }
        }
    }

    void Flush()
    {
        if (m_used)
            m_file.Write(m_data.data(), m_used);
        m_written += m_used;
        m_used = 0;
    }

private:
    ByteFile& m_file;
    std::vector<char, FileBufferAllocator<char>> m_data;
    size_t m_used = 0;
    uint64_t m_written = 0;
};

[[noreturn]] void ThrowTooLarge(const char* what)
{
    throw FileError(FileError::Op::Write, "", EFBIG, what);
}

using Slices = std::vector<TextArray::Slice, FileBufferAllocator<TextArray::Slice>>;

// Writes table t as GXT::Write writes what GXT::Read made of it: the key entries with
// their texts laid out back to back in entry order, then the texts, each followed by
// a zero (data[size] is one, for a text that the data leaves open, and kBlock bytes
// of room follow it).
void WriteTable(GatherBuffer& out, const GXT_TABL_ENTRY& entry, const GXT_TKEY& tkey, uint32_t tdatTag,
                const char* data, const Slices& slices)
{
    const size_t count = slices.size();
    uint64_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += uint64_t(slices[i].length) + 1;
    if (sum > UINT32_MAX)
        ThrowTooLarge("the texts of one table exceed 4 GiB");

    if (!IsMainName(entry.szName))
        out.Put(tkey.szName, sizeof tkey.szName);
    out.Words(tkey.dwTag, tkey.dwSize);
    out.KeyEntries(tkey.pEntry.data(), slices.data(), count);
    out.Put(tkey.extra.data(), tkey.extra.size());
    out.Words(tdatTag, uint32_t(sum));
    // Texts stored out of entry order are scattered over the data: fetching a text
    // some way ahead hides the wait for memory.
    constexpr size_t kAhead = 48;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            __builtin_prefetch(data + slices[i + kAhead].offset);
            __builtin_prefetch(data + slices[i + kAhead].offset + kBlock - 1);
        }
        out.Text(data + slices[i].offset, size_t(slices[i].length) + 1);
    }
}

}  // namespace

int GXT::Resave(ByteFile& in, ByteFile& out, Resaved& result, const WarningSink& warn)
{
    result = {};
    platform::Stamp before;
    const bool stamped = in.GetStamp(before);

    GXT gxt;
    GxtCursor cursor(in, gxt.m_failure);
    GatherBuffer sink(out);
    // Reused from table to table, so that only the largest table's take fresh memory.
    GXT_TKEY tkey;
    Slices slices;
    std::vector<uint32_t> offsets;

    const uint64_t start = out.GetPosition();
    auto writeHeader = [&gxt](GatherBuffer& to) {
        to.Put(&gxt.dwMagic, sizeof gxt.dwMagic);
        to.Words(gxt.tabl.dwTag, gxt.tabl.dwSize);
        to.Put(gxt.tabl.pEntry.data(), gxt.tabl.pEntry.size() * kTablEntrySize);
        to.Put(gxt.tabl.extra.data(), gxt.tabl.extra.size());
    };
    const int read = gxt.ReadRecords(cursor, warn, [&](size_t t) -> const KeyEntries* {
        if (t == 0) {
            // The directory's offsets are known once every record is written.
            writeHeader(sink);
            offsets.resize(gxt.TableCount());
        }
        if (!tkey.Read(cursor, gxt.tabl.pEntry[t].szName))
            return nullptr;

        const uint64_t at = cursor.Position();
        uint32_t tag = 0, size = 0;
        if (!cursor.Tag(tag, kTagTDAT, ReadError::BadTdatTag) || !cursor.Word(size) || !cursor.Room(size))
            return nullptr;
        char* data = cursor.Scratch(size_t(size) + 1 + kBlock);
        if (!cursor.Bytes(data, size))
            return nullptr;
        data[size] = 0;  // closes a last text that the data leaves open
        const size_t count = tkey.pEntry.size();
        const GXT_TABL_ENTRY& entry = gxt.tabl.pEntry[t];
        offsets[t] = uint32_t(sink.Position());
        if (!sink.Record(!IsMainName(entry.szName), tkey, tag, data, size)) {
            slices.resize(count);
            const size_t bad = MeasureTexts(data, size, tkey.pEntry.data(), count, slices.data(), [](size_t) {});
            if (bad < count) {
                // The key block lies right in front of this block.
                cursor.Fail(ReadError::TextOffsetOutside, at - tkey.extra.size() - kTkeyEntrySize * (count - bad));
                return nullptr;
            }
            WriteTable(sink, entry, tkey, tag, data, slices);
        }
        result.unterminatedTexts += CountUnterminated(data, size, tkey.pEntry.data(), count);
        if (sink.Position() > UINT32_MAX)
            ThrowTooLarge("the file would exceed 4 GiB");
        return &tkey.pEntry;
    });
    result.failure = gxt.m_failure;
    if (!read)
        return 0;
    result.notes = gxt.m_notes;
    result.directorySize = gxt.tabl.dwSize;

    for (size_t t = 0; t < offsets.size(); ++t)
        gxt.tabl.pEntry[t].dwOffset = offsets[t];
    if (offsets.empty()) {
        writeHeader(sink);
    } else {
        sink.Flush();
        out.Seek(start);
        GatherBuffer header(out);
        writeHeader(header);
        header.Flush();
    }
    sink.Flush();
    platform::Stamp after;
    if (stamped && (!in.GetStamp(after) || !(after == before)))
        throw FileError(FileError::Op::Read, "", 0, "cannot read: the file changed while it was read");
    return 1;
}
