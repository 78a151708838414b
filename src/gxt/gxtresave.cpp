// SPDX-License-Identifier: MIT
// A resave that holds one table at a time: the reader's walk over the records, each
// table's texts gathered in entry order straight into the writer's pieces, which a
// thread of their own writes while the next are gathered.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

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

// Pieces on their way to the file at most: enough that neither the gathering nor the
// writing waits for the other, which a handful would make them do at every piece.
constexpr size_t kPieces = 8;
// Bytes written straight away before the thread is started.
constexpr uint64_t kDirectBytes = 2 << 20;

// Room that a copy of a whole block may write or read beyond the bytes it needs.
constexpr size_t kBlock = 64;
static_assert(kBlock <= platform::kViewRoom);

// Copies the block at from to to and returns its zero bytes, one bit each: both are
// done from the same loads, where a copy of its own would read the block again (and
// a compiler may make a slow string move of it).
inline uint64_t CopyBlock(char* to, const char* from)
{
    uint64_t mask = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < 4; ++k) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k), bytes);
        mask |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))) << (16 * k);
    }
#else
    std::memcpy(to, from, kBlock);
    for (size_t k = 0; k < kBlock; ++k)
        mask |= uint64_t(to[k] == 0) << k;
#endif
    return mask;
}

// Copies the first block of the text at text, which has left bytes before the data's
// end (where it ends if no zero does), to to, and returns the text's length. Only a
// length of kBlock or more leaves more of the text to copy.
inline size_t CopyFirstBlock(char* to, const char* text, size_t left)
{
    uint64_t mask = CopyBlock(to, text);
    if (left < kBlock)
        mask |= uint64_t(1) << left;
    if (mask)
        return size_t(std::countr_zero(mask));
    const void* zero = std::memchr(text + kBlock, 0, left - kBlock);
    return zero ? size_t(static_cast<const char*>(zero) - text) : left;
}

[[noreturn]] void ThrowTooLarge(const char* what)
{
    throw FileError(FileError::Op::Write, "", EFBIG, what);
}

// Writes the gathered pieces on a thread of its own, so that the system's copying of
// them into the file goes on while the next ones are gathered: a large file is then
// saved in about the time of the copy alone. The pieces go round, so that no fresh
// memory is taken once there are enough. A small file is written without one.
class PieceWriter {
public:
    explicit PieceWriter(ByteFile& file) : m_file(file)
    {
        m_pieces.emplace_back(kPiece + kBlock);
        m_current = m_pieces.front().data();
    }
    ~PieceWriter()
    {
        if (m_thread.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_stop = true;
            }
            m_wake.notify_all();
            m_thread.join();
        }
    }
    PieceWriter(const PieceWriter&) = delete;
    PieceWriter& operator=(const PieceWriter&) = delete;

    // The piece to fill: kPiece bytes, and kBlock more that a copy may run into.
    char* Piece() { return m_current; }

    // Hands over the piece, its first used bytes to be written, and takes the next;
    // a failed write of an earlier one is thrown here.
    void Hand(size_t used)
    {
        if (!m_thread.joinable()) {
            // A small file is written before a thread would have started.
            if (m_direct < kDirectBytes) {
                m_direct += used;
                m_file.Write(m_current, used);
                return;
            }
            m_thread = std::thread([this] { Run(); });
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_queue.push_back({m_current, used, 0});
        m_wake.notify_all();
        if (m_free.empty() && m_pieces.size() < kPieces) {
            m_pieces.emplace_back(kPiece + kBlock);  // a piece more while there may be
            m_current = m_pieces.back().data();
        } else {
            m_done.wait(lock, [this] { return !m_free.empty() || m_error; });
            if (!m_free.empty()) {
                m_current = m_free.back();
                m_free.pop_back();
            }
        }
        if (m_error)
            std::rethrow_exception(m_error);
    }

    void Seek(uint64_t offset)
    {
        if (!m_thread.joinable()) {
            m_file.Seek(offset);
            return;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({nullptr, 0, offset});
        m_wake.notify_all();
    }

    // Writes the current piece's first used bytes and waits until everything handed
    // over is written; the file is the caller's again.
    void Finish(size_t used)
    {
        if (m_thread.joinable()) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_stop = true;
                m_wake.notify_all();
            }
            m_thread.join();
            if (m_error)
                std::rethrow_exception(m_error);
        }
        if (used)
            m_file.Write(m_current, used);
    }

private:
    struct Item {
        char* piece;  // nullptr: a seek to offset
        size_t size;
        uint64_t offset;
    };

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_queue.empty() || m_stop; });
            if (m_queue.empty())
                return;
            const Item item = m_queue.front();
            m_queue.pop_front();
            if (!m_error) {
                lock.unlock();
                try {
                    if (item.piece)
                        m_file.Write(item.piece, item.size);
                    else
                        m_file.Seek(item.offset);
                } catch (...) {
                    lock.lock();
                    m_error = std::current_exception();
                    lock.unlock();
                }
                lock.lock();
            }
            if (item.piece)
                m_free.push_back(item.piece);
            m_done.notify_all();
        }
    }

    ByteFile& m_file;
    std::vector<std::vector<char, FileBufferAllocator<char>>> m_pieces;
    char* m_current;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<Item> m_queue;
    std::vector<char*> m_free;
    bool m_stop = false;
    std::exception_ptr m_error;
    uint64_t m_direct = 0;  // bytes written before the thread started
    std::thread m_thread;
};

// A record's key block as the resave reads it: its entries where they lie, in the
// file's layout, and the rest held.
struct KeyBlock {
    char szName[kNameSize] = {};
    uint32_t dwTag = 0;
    uint32_t dwSize = 0;
    const char* entries = nullptr;
    size_t count = 0;
    std::vector<uint8_t> extra;
};

class GatherBuffer {
public:
    explicit GatherBuffer(ByteFile& file) : m_writer(file), m_data(m_writer.Piece()), m_start(file.GetPosition()) {}

    // Where the next byte goes, from where the writing began.
    uint64_t Position() const { return m_written + m_used; }

    void Put(const void* data, size_t size)
    {
        if (size == 0)
            return;  // an empty vector's data may be null
        if (size <= kPiece - m_used) {
            std::memcpy(m_data + m_used, data, size);
            m_used += size;
            return;
        }
        const char* bytes = static_cast<const char*>(data);
        while (size) {
            const size_t n = std::min(size, kPiece - m_used);
            std::memcpy(m_data + m_used, bytes, n);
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
    // The text at text, which has left bytes before the data's end and kBlock bytes of
    // room behind it, measured as it is copied, and its zero; returns its length. Most
    // texts are shorter than a block and go over in one copy of fixed size. The zero is
    // written, not copied: the last text may end with the data.
    size_t MeasuredText(const char* text, size_t left)
    {
        char block[kBlock];
        const bool room = m_used + kBlock <= kPiece;
        const size_t length = CopyFirstBlock(room ? m_data + m_used : block, text, left);
        if (room && length < kBlock) {
            m_data[m_used + length] = 0;
            m_used += length + 1;
            return length;
        }
        Put(text, length);
        const char zero = 0;
        Put(&zero, 1);
        return length;
    }
    // A small table's whole record in one pass over its texts, each measured as it is
    // copied, when it fits in what is left of the piece; false, having kept nothing,
    // when it does not (or an offset lies outside the data, which the caller tells).
    // data is size bytes, then kBlock bytes of room of any value; the end of the data
    // ends a text as a zero does.
    bool Record(bool withName, const KeyBlock& tkey, uint32_t tdatTag, const char* data, uint32_t size)
    {
        using gxtread::KeyAt;
        using gxtread::OffsetAt;
        const size_t count = tkey.count;
        const size_t keysAt = (withName ? kNameSize : 0) + kBlockHeaderSize;
        const size_t textsAt = keysAt + size_t(tkey.dwSize) + kBlockHeaderSize;
        if (textsAt > kPiece - m_used)
            return false;
        char* const begin = m_data + m_used;
        char* const texts = begin + textsAt;
        char* const end = m_data + kPiece;  // a block copied may run kBlock past it
        char* keys = begin + keysAt;
        char* to = texts;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t offset = OffsetAt(tkey.entries, i);
            if (offset >= size || to >= end)
                return false;
            const char* text = data + offset;
            const size_t length = CopyFirstBlock(to, text, size - offset);
            if (length >= kBlock) {
                if (length + 1 > size_t(end - to))
                    return false;
                std::memcpy(to, text, length);
            }
            to[length] = 0;
            const uint32_t words[2] = {uint32_t(to - texts), KeyAt(tkey.entries, i)};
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
        m_used = size_t(to - m_data);
        if (m_used == kPiece)
            Flush();
        return true;
    }

    // A large table's texts in entry order, each measured as it is copied. The key
    // entries, each with the offset of its text as written, go to keysAt some at a
    // time as they are made. Returns the index of an entry whose offset lies outside
    // the data, or count with sum the texts' size.
    size_t Texts(const char* entries, size_t count, const char* data, uint32_t size, uint64_t keysAt, uint64_t& sum)
    {
        using gxtread::KeyAt;
        using gxtread::OffsetAt;
        // Texts stored out of entry order are scattered over the data: fetching a text
        // some way ahead hides the wait for memory.
        constexpr size_t kAhead = 48;
        constexpr size_t kMade = 16384;
        m_made.resize(2 * kMade);
        uint64_t at = 0;
        size_t first = 0;  // the first entry in m_made
        for (size_t i = 0; i < count; ++i) {
            if (i + kAhead < count) {
                const uint32_t ahead = OffsetAt(entries, i + kAhead);
                if (ahead < size) {
                    __builtin_prefetch(data + ahead);
                    __builtin_prefetch(data + ahead + kBlock - 1);
                }
            }
            const uint32_t offset = OffsetAt(entries, i);
            if (offset >= size)
                return i;
            const size_t length = MeasuredText(data + offset, size - offset);
            m_made[2 * (i - first)] = uint32_t(at);
            m_made[2 * (i - first) + 1] = KeyAt(entries, i);
            at += uint64_t(length) + 1;
            // A text may be read more than once, but no table's texts take over 4 GiB.
            if (at > UINT32_MAX)
                ThrowTooLarge("the texts of one table exceed 4 GiB");
            if (i + 1 - first == kMade || i + 1 == count) {
                PutAt(keysAt + first * kTkeyEntrySize, m_made.data(), (i + 1 - first) * kTkeyEntrySize);
                first = i + 1;
            }
        }
        sum = at;
        return count;
    }

    // Writes size bytes at pos, before Position, and goes on where it was.
    void PutAt(uint64_t pos, const void* data, size_t size)
    {
        const uint64_t back = Position();
        MoveTo(pos);
        Put(data, size);
        MoveTo(back);
    }

    // Goes on writing at pos (from where the writing began), what is waiting written out.
    void MoveTo(uint64_t pos)
    {
        Flush();
        m_writer.Seek(m_start + pos);
        m_written = pos;
    }

    // Hands what is gathered over to be written.
    void Flush()
    {
        if (m_used) {
            m_writer.Hand(m_used);
            m_data = m_writer.Piece();
        }
        m_written += m_used;
        m_used = 0;
    }

    // Writes out what is gathered and waits for every piece to be written.
    void Finish()
    {
        m_writer.Finish(m_used);
        m_written += m_used;
        m_used = 0;
    }

private:
    PieceWriter m_writer;
    char* m_data;
    std::vector<uint32_t> m_made;  // key entries made for Texts
    size_t m_used = 0;
    const uint64_t m_start;
    uint64_t m_written = 0;
};

// Writes a table too large for one piece as GXT::Write writes what GXT::Read made of
// it, in one pass over its texts: the key block's place is kept and filled in as the
// texts are laid out. Returns the index of an entry whose offset lies outside the
// data, or the count of entries.
size_t WriteLargeTable(GatherBuffer& out, bool withName, const KeyBlock& keys, uint32_t tdatTag, const char* data,
                       uint32_t size)
{
    if (withName)
        out.Put(keys.szName, sizeof keys.szName);
    out.Words(keys.dwTag, keys.dwSize);
    const uint64_t entriesAt = out.Position();
    out.MoveTo(entriesAt + keys.dwSize + kBlockHeaderSize);
    uint64_t sum = 0;
    const size_t bad = out.Texts(keys.entries, keys.count, data, size, entriesAt, sum);
    if (bad < keys.count)
        return bad;
    const uint64_t end = out.Position();
    out.MoveTo(entriesAt + keys.count * kTkeyEntrySize);
    out.Put(keys.extra.data(), keys.extra.size());
    out.Words(tdatTag, uint32_t(sum));
    out.MoveTo(end);
    return keys.count;
}

}  // namespace

int GXT::Resave(ByteFile& in, ByteFile& out, Resaved& result, const WarningSink& warn)
{
    result = {};
    platform::Stamp before;
    const bool stamped = in.GetStamp(before);

    GXT gxt;
    GxtCursor cursor(in, gxt.m_failure, true);
    GatherBuffer sink(out);
    KeyBlock keys;
    std::vector<uint32_t> offsets;

    const uint64_t start = out.GetPosition();
    auto writeHeader = [&gxt](GatherBuffer& to) {
        to.Put(&gxt.dwMagic, sizeof gxt.dwMagic);
        to.Words(gxt.tabl.dwTag, gxt.tabl.dwSize);
        to.Put(gxt.tabl.pEntry.data(), gxt.tabl.pEntry.size() * kTablEntrySize);
        to.Put(gxt.tabl.extra.data(), gxt.tabl.extra.size());
    };
    const int read = gxt.ReadRecords(cursor, warn, [&](size_t t) -> RecordKeys {
        if (t == 0) {
            // The directory's offsets are known once every record is written.
            writeHeader(sink);
            offsets.resize(gxt.TableCount());
        }
        // The key block, as GXT_TKEY reads it, but with its entries left where they
        // lie in a view of the file.
        const GXT_TABL_ENTRY& entry = gxt.tabl.pEntry[t];
        const bool withName = !IsMainName(entry.szName);
        if (!withName)
            std::memcpy(keys.szName, kMainName, sizeof keys.szName);
        else if (!cursor.Bytes(keys.szName, sizeof keys.szName))
            return {};
        if (!cursor.Tag(keys.dwTag, kTagTKEY, ReadError::BadTkeyTag) || !cursor.Word(keys.dwSize) ||
            !cursor.Room(keys.dwSize))
            return {};
        keys.count = keys.dwSize / kTkeyEntrySize;
        keys.extra.resize(keys.dwSize % kTkeyEntrySize);
        keys.entries = cursor.Data(keys.count * kTkeyEntrySize, 1);
        if (!keys.entries || !cursor.Bytes(keys.extra.data(), keys.extra.size()))
            return {};

        const uint64_t at = cursor.Position();
        uint32_t tag = 0, size = 0;
        if (!cursor.Tag(tag, kTagTDAT, ReadError::BadTdatTag) || !cursor.Word(size) || !cursor.Room(size))
            return {};
        const char* data = cursor.Data(size);
        if (!data)
            return {};
        const size_t count = keys.count;
        offsets[t] = uint32_t(sink.Position());
        // A table that does not fit in what is left of the piece may fit in a piece
        // of its own.
        bool written = sink.Record(withName, keys, tag, data, size);
        if (!written) {
            sink.Flush();
            written = sink.Record(withName, keys, tag, data, size);
        }
        if (!written) {
            const size_t bad = WriteLargeTable(sink, withName, keys, tag, data, size);
            if (bad < count) {
                // The key block lies right in front of this block.
                cursor.Fail(ReadError::TextOffsetOutside, at - keys.extra.size() - kTkeyEntrySize * (count - bad));
                return {};
            }
        }
        result.unterminatedTexts += CountUnterminated(data, size, keys.entries, count);
        if (sink.Position() > UINT32_MAX)
            ThrowTooLarge("the file would exceed 4 GiB");
        return {keys.entries, count};
    });
    if (in.LostPages())
        gxtread::ThrowChangedWhileRead();
    result.failure = gxt.m_failure;
    if (!read)
        return 0;
    result.notes = gxt.m_notes;
    result.directorySize = gxt.tabl.dwSize;

    for (size_t t = 0; t < offsets.size(); ++t)
        gxt.tabl.pEntry[t].dwOffset = offsets[t];
    if (offsets.empty()) {
        writeHeader(sink);
        sink.Finish();
    } else {
        sink.Finish();
        out.Seek(start);
        GatherBuffer header(out);
        writeHeader(header);
        header.Finish();
    }
    platform::Stamp after;
    if (stamped && (!in.GetStamp(after) || !(after == before)))
        gxtread::ThrowChangedWhileRead();
    return 1;
}
